#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

// A non-modal note above the report: a line of text, one action and a close button. It never
// waits for the user; a new note replaces the one shown.
class ReportNote : public QFrame
{
    Q_OBJECT

public:
    explicit ReportNote(QWidget* parent = nullptr);

    // Shows the text; with an action caption, a button that runs the action and closes the note.
    void showNote(const QString& text, const QString& actionCaption = QString(),
                  std::function<void()> action = {});
    QString text() const;
    QPushButton* actionButton() const { return m_action; }

private:
    QLabel* m_text;
    QPushButton* m_action;
    std::function<void()> m_run;
};
