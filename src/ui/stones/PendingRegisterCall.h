#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QTimer;
class RegisterClient;

// One register call a screen waits for without holding the window: the controls that made it
// are disabled until its answer comes, and for answerWithinMs at most. Past that the user is told
// the register did not answer, the controls are usable again and a late answer is dropped.
class PendingRegisterCall : public QObject
{
    Q_OBJECT
public:
    // Well past the register's own busy wait: a write that waits for another's ends before this.
    static constexpr int defaultAnswerWithinMs = 60000;

    PendingRegisterCall(RegisterClient& client, QList<QWidget*> controls, QObject* parent,
                        int answerWithinMs = defaultAnswerWithinMs);

    // Waits for the request's answer (in place of any before).
    void wait(quint64 request);
    // Whether the answer is the one waited for; if it is, the wait ends and the controls are as
    // they were before it.
    bool take(quint64 request);
    bool isWaiting() const { return m_request != 0; }
    void setAnswerWithinMs(int ms) { m_answerWithinMs = ms; }

Q_SIGNALS:
    void waitingChanged(bool waiting);
    // The call waited for failed (the register's reason); the wait has ended.
    void failed(const QString& message);

private:
    void end();

    QList<QPointer<QWidget>> m_controls;
    QList<bool> m_wasEnabled;
    QTimer* m_timer = nullptr;
    quint64 m_request = 0;
    int m_answerWithinMs;
};
