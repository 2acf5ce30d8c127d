#include "ui/stones/StoneAttachmentsView.h"

#include "core/base/Alert.h"
#include "core/register/StoneRegister.h"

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
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int thumbnailSize = 96;
constexpr int storedNameRole = Qt::UserRole + 1;
constexpr int originalNameRole = Qt::UserRole + 2;
constexpr int missingPathRole = Qt::UserRole + 3;
} // namespace

StoneAttachmentsView::StoneAttachmentsView(StoneRegister& stones, QWidget* parent)
    : QWidget(parent), m_stones(stones)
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

    auto* hint =
        new QLabel(tr("Drop photos or PDF certificates here. Double-click to open."), this);
    hint->setWordWrap(true);
    auto* row = new QHBoxLayout;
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
    for (const StoneAttachment& attachment : m_stone.attachments) {
        auto* item = new QListWidgetItem(list);
        item->setData(storedNameRole, attachment.storedName);
        item->setData(originalNameRole, attachment.originalName);
        const QString path = m_stones.attachmentPath(attachment);
        if (!m_stones.attachmentAvailable(attachment)) {
            item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
            item->setText(tr("%1 (missing)").arg(attachment.originalName));
            item->setToolTip(tr("The copy kept in the register is gone: %1").arg(path));
            item->setData(missingPathRole, path);
            continue;
        }
        item->setText(attachment.originalName);
        item->setToolTip(path);
        item->setData(Qt::UserRole, path);
        QImageReader reader(path);
        if (reader.canRead()) {
            // Only the thumbnail is decoded, not the whole photo.
            const QSize full = reader.size();
            if (full.isValid())
                reader.setScaledSize(
                    full.scaled(thumbnailSize, thumbnailSize, Qt::KeepAspectRatio));
            const QImage image = reader.read();
            if (!image.isNull()) {
                item->setIcon(QIcon(QPixmap::fromImage(image)));
                continue;
            }
        }
        item->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    }
}

void StoneAttachmentsView::addFiles(const QStringList& paths, const QString& who)
{
    if (m_stone.number.isEmpty() || paths.isEmpty())
        return;
    QStringList failed;
    for (const QString& path : paths) {
        if (const auto attachment = m_stones.attach(m_stone.number, path, who))
            m_stone.attachments << *attachment;
        else // each with the register's reason: a full disk, a file over the limit, …
            failed << tr("%1 (%2)").arg(QFileInfo(path).fileName(), m_stones.lastError());
    }
    showAttachments();
    if (failed.size() < paths.size())
        Q_EMIT attachmentsChanged(m_stone.number);
    if (!failed.isEmpty())
        showAlert(tr("Warning"),
                  tr("These files could not be kept with the stone:\n%1")
                      .arg(failed.join(QLatin1Char('\n'))),
                  AlertStyle::Warning);
}

void StoneAttachmentsView::removeSelected(const QString& who)
{
    const QListWidgetItem* item = list->currentItem();
    if (m_stone.number.isEmpty() || !item)
        return;
    const QString storedName = item->data(storedNameRole).toString();
    const auto found = std::find_if(
        m_stone.attachments.cbegin(), m_stone.attachments.cend(),
        [&](const StoneAttachment& attachment) { return attachment.storedName == storedName; });
    if (found == m_stone.attachments.cend() || !confirmRemove(found->originalName))
        return;
    if (!m_stones.detach(m_stone.number, storedName, who)) {
        showAlert(tr("Warning"),
                  tr("%1 could not be taken off the stone.").arg(found->originalName),
                  AlertStyle::Warning);
        return;
    }
    m_stone.attachments.removeIf(
        [&](const StoneAttachment& attachment) { return attachment.storedName == storedName; });
    showAttachments();
    Q_EMIT attachmentsChanged(m_stone.number);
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
