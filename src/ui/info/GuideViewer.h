#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QPdfDocument;
class QPdfView;

// The guide viewer: shows one of the PDF documents shipped among the application's resources
// (":/guides/<name>.pdf"), all pages in one scrolling column, fitted to the window's width.
class GuideViewer : public QDialog
{
    Q_OBJECT

public:
    explicit GuideViewer(QWidget* parent = nullptr);

    // Loads and shows the named guide. A name without a readable PDF leaves the view empty,
    // without a message.
    void setPdfName(const QString& name);
    std::optional<QString> pdfName() const { return m_pdfName; }

    // Where the named guide ships: ":/guides/<name>.pdf".
    static QString resourcePath(const QString& name);
    // Looks the guides up in another folder from the next setPdfName on (tests point it at a
    // fixture). An empty text restores the application's resources.
    void setGuideFolder(const QString& folder) { m_guideFolder = folder; }

    QPdfView* pdfView() const { return m_pdfView; }
    // The document on show, or null when the view is empty.
    QPdfDocument* shownDocument() const;

private:
    QPdfView* m_pdfView = nullptr;
    QPdfDocument* m_document = nullptr;
    std::optional<QString> m_pdfName;
    QString m_guideFolder;
};
