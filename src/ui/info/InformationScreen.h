#pragma once

#include "ui/info/ModalPresenter.h"

#include <QDialog>
#include <QString>

#include <utility>

class QPushButton;

// The information screen: opens the Admin's Guide (tag 0) or the User's Guide (tag 1), each in
// a new guide viewer presented as a modal window, and the bibliography of the catalogue's figures.
class InformationScreen : public QDialog
{
    Q_OBJECT

public:
    explicit InformationScreen(QWidget* parent = nullptr);

    // Guide name of a button tag; the empty text for a tag without a guide.
    static QString guideNameForTag(int tag);

    // Opens the guide of the given button tag; any other tag opens an empty viewer.
    void openGuide(int tag);

    QPushButton* guideButton(int tag) const;

    // Shows the catalogue's bibliography in a window of its own.
    void openSources();

    // Replaces how this screen presents its viewers (tests record them). An empty function
    // restores ModalPresenter::present.
    void setPresenter(ModalPresenter::Presenter presenter) { m_presenter = std::move(presenter); }

private:
    ModalPresenter::Presenter m_presenter;
    QPushButton* m_adminGuideButton = nullptr;
    QPushButton* m_userGuideButton = nullptr;
    QPushButton* m_sourcesButton = nullptr;
};
