#include "ui/home/WindowController.h"

#include "ui/home/HomeViewController.h"

WindowController::WindowController(AppContext& context, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("GemGauge"));
    setMinimumSize(1100, 700);
    resize(1280, 800);
    m_home = new HomeViewController(context, this);
    setCentralWidget(m_home);
}
