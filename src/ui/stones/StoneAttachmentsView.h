#pragma once

#include "core/register/Stone.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

class PendingRegisterCall;
class QLabel;
class QListWidget;
class QPushButton;
class RegisterClient;

// Where an attachment's copy is, whether it is there, and its thumbnail when it is a picture:
// read by the register's worker, for the file may be large or on a slow disk.
struct AttachmentFile
{
    QString storedName;
    QString path;
    bool available = false;
    QImage thumbnail;
};

// The photos and certificates kept with one stone, as thumbnails under their original names.
// Files are added with Add… or by dropping them on the view; a copy that has gone from the
// attachment folder shows as missing, never as an error. Every call on the register (copying,
// taking off, finding the copies and their thumbnails) is done by its worker: the buttons wait
// for the answer, the window does not.
class StoneAttachmentsView : public QWidget
{
    Q_OBJECT
public:
    // The client must outlive the view.
    explicit StoneAttachmentsView(RegisterClient& client, QWidget* parent = nullptr);

    // Seams for what would wait for the user or leave the application; tests replace them.
    std::function<QStringList()> chooseFiles;
    std::function<void(const QString& path)> openFile;
    // Asks whether the attachment of that original name goes from the stone.
    std::function<bool(const QString& name)> confirmRemove;

    void setStone(const Stone& stone);
    // Copies the files into the register for the shown stone; alerts name those that failed,
    // each with the register's reason.
    void addFiles(const QStringList& paths, const QString& who);
    // Takes the selected attachment off the stone (after asking); the kept copy stays, for the
    // history and for other stones with the same file.
    void removeSelected(const QString& who);

    QListWidget* list = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QLabel* lblCount = nullptr;
    QString measuredBy;

Q_SIGNALS:
    // The stone's attachments changed (its history did too).
    void attachmentsChanged(const QString& number);

protected:
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

private:
    // Lists the attachments at once by name; where their copies are, whether they are there and
    // their thumbnails follow from the worker.
    void showAttachments();
    void showFiles(const QList<AttachmentFile>& files);

    RegisterClient& m_client;
    PendingRegisterCall* m_pending = nullptr;
    Stone m_stone;
    // The stone the call waited for acts on, and the attachment taken off.
    QString m_actingOn;
    QString m_removing;
    // The latest look at the copies asked for: older answers are dropped.
    quint64 m_filesAsked = 0;
};
