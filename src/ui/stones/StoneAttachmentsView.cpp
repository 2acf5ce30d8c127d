#include "ui/stones/StoneAttachmentsView.h"

#include "core/base/Alert.h"
#include "core/register/RegisterClient.h"
#include "ui/stones/PendingRegisterCall.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
constexpr int thumbnailSize = 96;
constexpr int storedNameRole = Qt::UserRole + 1;
constexpr int originalNameRole = Qt::UserRole + 2;
constexpr int missingPathRole = Qt::UserRole + 3;

QList<AttachmentFile> readFiles(StoneRegister& stones, const QList<StoneAttachment>& attachments)
{
    QList<AttachmentFile> files;
    for (const StoneAttachment& attachment : attachments) {
        AttachmentFile file{attachment.storedName, stones.attachmentPath(attachment),
                            stones.attachmentAvailable(attachment), QImage()};
        QImageReader reader(file.path);
        if (file.available && reader.canRead()) {
            // Only the thumbnail is decoded, not the whole photo.
            const QSize full = reader.size();
            if (full.isValid())
                reader.setScaledSize(
                    full.scaled(thumbnailSize, thumbnailSize, Qt::KeepAspectRatio));
            file.thumbnail = reader.read();
        }
        files << file;
    }
    return files;
}

} // namespace

StoneAttachmentsView::StoneAttachmentsView(RegisterClient& client, QWidget* parent)
    : QWidget(parent), m_client(client)
{
    setObjectName(QStringLiteral("StoneAttachmentsView"));
    setAcceptDrops(true);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("listAttachments"));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(thumbnailSize, thumbnailSize));
    list->setGridSize(QSize(thumbnailSize + 40, thumbnailSize + 40));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    list->setAcceptDrops(false);
    btnAdd = new QPushButton(tr("Add Files…"), this);
    btnAdd->setObjectName(QStringLiteral("btnAddAttachment"));
    btnAdd->setToolTip(tr("Keep photos or certificates with the stone (or drop files here)"));

    btnRemove = new QPushButton(tr("Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemoveAttachment"));
    btnRemove->setToolTip(tr("Take the selected file off the stone"));
    btnRemove->setEnabled(false);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblAttachmentCount"));
    auto* hint =
        new QLabel(tr("Drop photos or PDF certificates here. Double-click to open."), this);
    hint->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(lblCount);
    row->addWidget(hint, 1);
    row->addWidget(btnRemove);
    row->addWidget(btnAdd);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(list, 1);

    chooseFiles = [this] {
        return QFileDialog::getOpenFileNames(
            this, tr("Add Files"), QString(),
            tr("Photos and certificates (*.jpg *.jpeg *.png *.tif *.tiff *.pdf);;All files (*)"));
    };
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    confirmRemove = [this](const QString& name) {
        return QMessageBox::question(this, tr("Remove Attachment"),
                                     tr("Take %1 off this stone? The change is kept in its "
                                        "history.")
                                         .arg(name),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };

    m_pending = new PendingRegisterCall(client, {btnAdd, btnRemove}, this);
    connect(m_pending, &PendingRegisterCall::failed, this, [](const QString& message) {
        showAlert(tr("Warning"), tr("The stone register could not be changed: %1").arg(message),
                  AlertStyle::Warning);
    });
    connect(&client, &RegisterClient::attachedFiles, this,
            [this](RegisterClient::Request request, const AttachAnswer& answer) {
                if (!m_pending->take(request))
                    return;
                QStringList failed;
                for (const AttachAnswer::Refused& refused : answer.refused)
                    // each with the register's reason: a full disk, a file over the limit, …
                    failed << tr("%1 (%2)").arg(QFileInfo(refused.path).fileName(),
                                                refused.why.message);
                if (m_stone.number == m_actingOn) {
                    m_stone.attachments << answer.kept;
                    showAttachments();
                }
                if (!answer.kept.isEmpty())
                    Q_EMIT attachmentsChanged(m_actingOn);
                if (!failed.isEmpty())
                    showAlert(tr("Warning"),
                              tr("These files could not be kept with the stone:\n%1")
                                  .arg(failed.join(QLatin1Char('\n'))),
                              AlertStyle::Warning);
            });
    connect(&client, &RegisterClient::detached, this,
            [this](RegisterClient::Request request, const RegisterResult& result) {
                if (!m_pending->take(request))
                    return;
                const QString storedName = std::exchange(m_removing, QString());
                const auto found =
                    std::find_if(m_stone.attachments.cbegin(), m_stone.attachments.cend(),
                                 [&](const StoneAttachment& attachment) {
                                     return attachment.storedName == storedName;
                                 });
                const QString name =
                    found == m_stone.attachments.cend() ? storedName : found->originalName;
                if (!result) {
                    showAlert(
                        tr("Warning"),
                        tr("%1 could not be taken off the stone: %2").arg(name, result.message),
                        AlertStyle::Warning);
                    return;
                }
                if (m_stone.number == m_actingOn) {
                    m_stone.attachments.removeIf([&](const StoneAttachment& attachment) {
                        return attachment.storedName == storedName;
                    });
                    showAttachments();
                }
                Q_EMIT attachmentsChanged(m_actingOn);
            });

    connect(btnAdd, &QPushButton::clicked, this, [this] { addFiles(chooseFiles(), measuredBy); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { removeSelected(measuredBy); });
    connect(list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { btnRemove->setEnabled(current != nullptr); });
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString path = item->data(Qt::UserRole).toString();
        if (!path.isEmpty()) {
            openFile(path);
            return;
        }
        // A missing copy: say why nothing opens, and where it was kept.
        showAlert(tr("Warning"),
                  tr("%1 cannot be opened: the copy kept in the register is gone (%2). Add the "
                     "file again, or take it off the stone.")
                      .arg(item->data(originalNameRole).toString(),
                           item->data(missingPathRole).toString()),
                  AlertStyle::Warning);
    });
    setStone(Stone{});
}

void StoneAttachmentsView::setStone(const Stone& stone)
{
    m_stone = stone;
    btnAdd->setEnabled(!stone.number.isEmpty());
    showAttachments();
}

void StoneAttachmentsView::showAttachments()
{
    list->clear();
    const int count = int(m_stone.attachments.size());
    lblCount->setText(m_stone.number.isEmpty() ? QString()
                                               : tr("%n attachment(s)", nullptr, count));
    for (const StoneAttachment& attachment : m_stone.attachments) {
        auto* item = new QListWidgetItem(list);
        item->setData(storedNameRole, attachment.storedName);
        item->setData(originalNameRole, attachment.originalName);
        item->setText(attachment.originalName);
        item->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    }
    if (m_stone.attachments.isEmpty())
        return;
    const quint64 asked = ++m_filesAsked;
    QPointer<StoneAttachmentsView> self(this);
    m_client.run<QList<AttachmentFile>>(
        [attachments = m_stone.attachments](StoneRegister& stones) {
            return readFiles(stones, attachments);
        },
        [self, asked](const QList<AttachmentFile>& files) {
            if (self && asked == self->m_filesAsked)
                self->showFiles(files);
        });
}

void StoneAttachmentsView::showFiles(const QList<AttachmentFile>& files)
{
    for (const AttachmentFile& file : files) {
        QListWidgetItem* item = nullptr;
        for (int row = 0; row < list->count() && !item; ++row) {
            if (list->item(row)->data(storedNameRole).toString() == file.storedName)
                item = list->item(row);
        }
        if (!item)
            continue;
        if (!file.available) {
            item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
            item->setText(tr("%1 (missing)").arg(item->data(originalNameRole).toString()));
            item->setToolTip(tr("The copy kept in the register is gone: %1").arg(file.path));
            item->setData(missingPathRole, file.path);
            continue;
        }
        item->setToolTip(file.path);
        item->setData(Qt::UserRole, file.path);
        if (!file.thumbnail.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(file.thumbnail)));
    }
}

void StoneAttachmentsView::addFiles(const QStringList& paths, const QString& who)
{
    if (m_stone.number.isEmpty() || paths.isEmpty() || m_pending->isWaiting())
        return;
    m_actingOn = m_stone.number;
    m_pending->wait(m_client.attach(m_stone.number, paths, who));
}

void StoneAttachmentsView::removeSelected(const QString& who)
{
    const QListWidgetItem* item = list->currentItem();
    if (m_stone.number.isEmpty() || !item || m_pending->isWaiting())
        return;
    const QString storedName = item->data(storedNameRole).toString();
    const auto found = std::find_if(
        m_stone.attachments.cbegin(), m_stone.attachments.cend(),
        [&](const StoneAttachment& attachment) { return attachment.storedName == storedName; });
    if (found == m_stone.attachments.cend() || !confirmRemove(found->originalName))
        return;
    m_actingOn = m_stone.number;
    m_removing = storedName;
    m_pending->wait(m_client.detach(m_stone.number, storedName, who));
}

void StoneAttachmentsView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_stone.number.isEmpty() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void StoneAttachmentsView::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    addFiles(paths, measuredBy);
}
