#include "ui/report/ReportNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

ReportNote::ReportNote(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_action(new QPushButton(this))
{
    setObjectName(QStringLiteral("reportNote"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#reportNote { background-color: #fff4c2; border: 1px solid "
                                 "#e0c060; border-radius: 3px; }"));
    m_text->setWordWrap(true);
    auto* close = new QToolButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close this note"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(m_text, 1);
    row->addWidget(m_action);
    row->addWidget(close);

    connect(m_action, &QPushButton::clicked, this, [this] {
        hide();
        if (const std::function<void()> run = m_run)
            run();
    });
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void ReportNote::showNote(const QString& text, const QString& actionCaption,
                          std::function<void()> action)
{
    m_text->setText(text);
    m_run = std::move(action);
    m_action->setText(actionCaption);
    m_action->setVisible(!actionCaption.isEmpty() && m_run);
    show();
}

QString ReportNote::text() const
{
    return m_text->text();
}
