#pragma once

#include <QMainWindow>

class AppContext;
class HomeViewController;

// The application's only window; its content is the home screen.
class WindowController : public QMainWindow
{
    Q_OBJECT
public:
    explicit WindowController(AppContext& context, QWidget* parent = nullptr);

    HomeViewController* homeViewController() const { return m_home; }

private:
    HomeViewController* m_home = nullptr;
};
