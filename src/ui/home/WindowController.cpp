#include "ui/home/WindowController.h"

#include "core/app/AppSettings.h"
#include "ui/home/AppContext.h"
#include "ui/home/ConfirmationNotice.h"
#include "ui/home/HomeScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

namespace {

// Room for the window manager's frame, which is not known before the window is shown.
QSize frameAllowance(const QStyle* style)
{
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border};
}

} // namespace

WindowController::WindowController(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("GemGauge"));
    m_home = new HomeScreen(context);
    // On a screen narrower than the home screen's minimum (a small laptop at 200 %), the whole
    // content scrolls sideways rather than being cut off; the side menu and the detail view
    // scroll on their own.
    auto* content = new QScrollArea(this);
    content->setObjectName(QStringLiteral("contentScroll"));
    content->setWidgetResizable(true);
    content->setFrameShape(QFrame::NoFrame);
    content->setFocusPolicy(Qt::NoFocus);
    content->setWidget(m_home);
    setCentralWidget(content);

    m_confirmation = std::make_unique<ConfirmationNotice>(context.settings, statusBar());
    m_previousConfirmation =
        setConfirmationPresenter([this](const QString& title, const QString& message) {
            m_confirmation->confirm(title, message);
        });

    placeOnScreen();

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { bringIntoSight(now); });
}

// A scroll area shows only the caret of a focused text field; the user needs the whole field,
// in every scroll area around it, innermost first.
void WindowController::bringIntoSight(QWidget* focused)
{
    if (!focused || focused->window() != this)
        return;
    for (QWidget* w = focused->parentWidget(); w && w != this; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(focused))
            continue;
        const QRect rect(focused->mapTo(area->widget(), QPoint()), focused->size());
        area->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 4,
                            rect.height() / 2 + 4);
    }
}

WindowController::~WindowController()
{
    // Focus moves while the child widgets are destroyed, after this object has stopped being a
    // WindowController: stop listening first.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    setConfirmationPresenter(std::move(m_previousConfirmation));
}

QRect WindowController::fittedGeometry(const QRect& available, const QSize& preferred,
                                       const QSize& frame)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    QRect fitted(QPoint(), preferred.boundedTo(room));
    fitted.moveCenter(available.center());
    return fitted;
}

void WindowController::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize frame = frameAllowance(style());
    // On a screen smaller than the usual minimum the window still fits; its views then scroll.
    setMinimumSize(MinimumSize.boundedTo(available.size() - frame));

    const QByteArray saved = m_context.settings.windowGeometry();
    if (!saved.isEmpty() && restoreGeometry(saved)) {
        // Where it was closed, on whichever screen that is, as long as it still fits there.
        const QScreen* there = QGuiApplication::screenAt(geometry().center());
        if (there && there->availableGeometry().contains(frameGeometry()))
            return;
    }
    if (!saved.isEmpty())
        qInfo().noquote() << "[INFO] The saved window geometry does not fit the screen";
    setGeometry(fittedGeometry(available, PreferredSize, frame));
}

void WindowController::closeEvent(QCloseEvent* event)
{
    m_context.settings.setWindowGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
}
