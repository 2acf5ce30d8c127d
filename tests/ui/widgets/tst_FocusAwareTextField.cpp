#include "ui/widgets/FocusAwareTextField.h"

#include <QApplication>
#include <QObject>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// Records which field asked and whether the line edit had already run its own focus handling.
class RecordingDelegate : public QObject, public FocusAwareTextFieldDelegate
{
public:
    void textFieldDidGainFocus(FocusAwareTextField* field) override
    {
        calls << field;
        selectedWhenCalled << field->hasSelectedText();
    }
    QList<FocusAwareTextField*> calls;
    QList<bool> selectedWhenCalled;
};

// Not a QObject: cannot be held weakly, so the field refuses it.
class PlainDelegate : public FocusAwareTextFieldDelegate
{
public:
    void textFieldDidGainFocus(FocusAwareTextField*) override { ++calls; }
    int calls = 0;
};

struct Window
{
    QWidget widget;
    FocusAwareTextField* first = new FocusAwareTextField(&widget);
    FocusAwareTextField* second = new FocusAwareTextField(&widget);
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(first);
        layout->addWidget(second);
        widget.show();
        widget.activateWindow();
    }
};

} // namespace

class tst_FocusAwareTextField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void delegateIsToldBeforeEachFocus();
    void withoutDelegateFieldSimplyFocuses();
    void destroyedDelegateIsForgotten();
    void nonQObjectDelegateIsRefused();
};

void tst_FocusAwareTextField::delegateIsToldBeforeEachFocus()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    window.second->setFocus(); // the window gave the first field focus when it opened
    RecordingDelegate delegate;
    window.first->setFocusAwareDelegate(&delegate);
    window.second->setFocusAwareDelegate(&delegate);
    QCOMPARE(window.first->focusAwareDelegate(), &delegate);

    window.first->setFocus();
    window.second->setFocus();
    window.first->setFocus();
    window.first->setFocus(); // already focused: no new focus, no call
    QCOMPARE(delegate.calls,
             (QList<FocusAwareTextField*>{window.first, window.second, window.first}));
    QVERIFY(window.first->hasFocus());

    // Tab focus makes the line edit select its text; the delegate runs before that happens.
    window.first->setText("12.34");
    window.second->setFocus();
    window.first->setFocus(Qt::TabFocusReason);
    QCOMPARE(delegate.selectedWhenCalled.last(), false);
    QVERIFY(window.first->hasSelectedText());
}

void tst_FocusAwareTextField::withoutDelegateFieldSimplyFocuses()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    QCOMPARE(window.first->focusAwareDelegate(), nullptr);
    window.second->setFocus();
    window.first->setFocus();
    QVERIFY(window.first->hasFocus());
}

void tst_FocusAwareTextField::destroyedDelegateIsForgotten()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    auto delegate = std::make_unique<RecordingDelegate>();
    window.first->setFocusAwareDelegate(delegate.get());
    delegate.reset();
    QCOMPARE(window.first->focusAwareDelegate(), nullptr);
    window.second->setFocus();
    window.first->setFocus(); // would call into freed memory if the reference were strong
    QVERIFY(window.first->hasFocus());
}

void tst_FocusAwareTextField::nonQObjectDelegateIsRefused()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    PlainDelegate delegate;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a QObject"));
    window.first->setFocusAwareDelegate(&delegate);
    QCOMPARE(window.first->focusAwareDelegate(), nullptr);
    window.second->setFocus();
    window.first->setFocus();
    QCOMPARE(delegate.calls, 0);
    QVERIFY(window.first->hasFocus());
}

QTEST_MAIN(tst_FocusAwareTextField)
#include "tst_FocusAwareTextField.moc"
