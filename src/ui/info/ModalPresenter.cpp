#include "ui/info/ModalPresenter.h"

#include <QDialog>

namespace {

ModalPresenter::Presenter& installedPresenter()
{
    static ModalPresenter::Presenter presenter;
    return presenter;
}

} // namespace

namespace ModalPresenter {

void present(QDialog* window)
{
    if (!window)
        return;
    if (const Presenter& presenter = installedPresenter())
        presenter(window);
    else
        presentApplicationModal(window);
}

void presentApplicationModal(QDialog* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
}

Presenter setPresenter(Presenter presenter)
{
    Presenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

} // namespace ModalPresenter
