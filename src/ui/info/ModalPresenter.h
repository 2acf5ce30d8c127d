#pragma once

#include <functional>

class QDialog;

// Seam through which the information screens present their windows. The default presenter
// shows the window application-modal and deletes it when it is closed; tests install a
// recorder so nothing waits for a user.
namespace ModalPresenter {

using Presenter = std::function<void(QDialog* window)>;

void present(QDialog* window);

// The presenter the application uses when nothing else is installed.
void presentApplicationModal(QDialog* window);

// Installs a presenter and returns the previous one; an empty function restores the default.
Presenter setPresenter(Presenter presenter);

} // namespace ModalPresenter
