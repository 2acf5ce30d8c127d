#pragma once

#include "core/register/RegisterClient.h"
#include "core/register/Stone.h"
#include "core/register/StoneRegister.h"
#include "ui/stones/StoneConflictDialog.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class PendingRegisterCall;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class StoneAttachmentsView;
class StoneForm;
class StoneListModel;

// The Stones tool's main area: the list of the register's stones that match the search and
// filters (sortable, fetched a page at a time as it scrolls), and under it the selected stone's
// details, attachments and history.
class StonesDetail : public QWidget
{
    Q_OBJECT
public:
    // The register and its client (the same register on its worker) must outlive the screen.
    // Nothing is read from it until the screen is built. The list follows the client's changed():
    // a change by anyone (another window too) is shown within a second.
    StonesDetail(StoneRegister& stones, RegisterClient& client, QWidget* parent = nullptr);
    ~StonesDetail() override;

    // Who edits: written into the history of every change made here.
    void setMeasuredBy(const QString& who);
    // The default currency shown beside the list (the settings'); the user's choice there is
    // currencyChosen.
    void setCurrency(const QString& code);

    // Enter in the search field: a register number opens that stone (a barcode scanner types the
    // number and Enter); any other text searches.
    void submitSearch(const QString& text);
    void setFilter(const StoneFilter& filter);
    // Shows the stone in the details once the register's worker has read it (stoneShown());
    // nothing happens when the register has no such number.
    void openNumber(const QString& number);
    // The numbers of the stones selected in the list, in list order.
    QStringList selectedNumbers() const;
    // Reads the selected stones on the register's worker: selectedStonesRead() with them, in
    // list order. A read that fails is told, and nothing is sent.
    void readSelectedStones();
    // Counts and fetches again (a stone was added or imported elsewhere).
    void refresh();

    // Seams for the file panels; tests replace them. Empty when cancelled.
    std::function<QString()> chooseExportPath;
    std::function<QString()> chooseImportPath;
    // How far an import or export has gone (0..100; 100 when it ended); the default shows a
    // progress dialog whose Cancel calls cancelLongWork().
    std::function<void(int percent)> showProgress;
    void cancelLongWork();
    // Another stone is about to be shown while the form holds edits of this one.
    enum class UnsavedEdits { Save, Discard, Cancel };
    std::function<UnsavedEdits(const QString& number)> askUnsavedEdits;
    // A save met another's change of the same fields: which value to keep for each of them;
    // nothing when the user cancels (the edits stay in the form).
    std::function<std::optional<ConflictChoices>(const StoneConflict& conflict)> resolveConflict;
    // Before another stone is shown: false when the user keeps the shown one (Cancel, or the
    // edits cannot be saved).
    bool leaveShownStone();
    // New register numbers begin with the prefix typed beside the list: set by the register's
    // worker (the field and its button wait meanwhile) and said when done.
    void setNumberPrefix(const QString& prefix);
    // Writes the selected stones, or all when none is selected, as CSV or (".jsonl") JSON Lines.
    bool exportStones(const QString& path);
    // Adds the stones of a CSV or JSON Lines file; lines that cannot be read are named.
    bool importStones(const QString& path);
    // Takes back the user's last saved change of the register (Ctrl+Z): on the worker; what
    // came of it is said when it is done.
    void undoLastChange();

    const StoneQuery& query() const { return m_query; }
    const Stone& shownStone() const;

    QTableView* stonesTable = nullptr;
    QTabWidget* tabs = nullptr;
    StoneForm* form = nullptr;
    StoneAttachmentsView* attachments = nullptr;
    QTableWidget* historyTable = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* txtfPrefix = nullptr;
    QPushButton* btnSetPrefix = nullptr;
    QComboBox* cmbCurrency = nullptr;

Q_SIGNALS:
    // A stone was changed and committed.
    void stoneChanged(const QString& number);
    // The stone was read and is shown in the details.
    void stoneShown(const QString& number);
    // The selected stones as read (readSelectedStones()).
    void selectedStonesRead(const QList<Stone>& stones);
    // A read of the selected stones began (true) or ended: what asked for it waits meanwhile.
    void readingSelection(bool busy);
    // The user chose another default currency (ISO 4217) for prices typed without one.
    void currencyChosen(const QString& code);

protected:
    // The columns are fitted again once the list has its real height, to the rows it shows.
    void showEvent(QShowEvent* event) override;

private:
    // Someone changed the register: the list is read again, and the shown stone too when the
    // form holds no edits of it.
    void registerChanged();
    // Waits, with the window's events turning, until the client answers the request (progress
    // shown meanwhile); true when it was answered, false when it failed or was cancelled, with
    // the reason in failure.
    bool waitFor(quint64 request, QString* failure, bool* cancelled);
    void runQuery();
    // Empties the detail when its stone no longer answers the search and filter (after the
    // unsaved edits are saved or given up; kept when the user cancels).
    void closeStoneOutsideList();
    bool saveStone();
    // The edit written by the worker, the window's events turning meanwhile (a bounded wait).
    // written receives the stone as stored.
    RegisterResult writeEdit(const StoneEdit& edit, Stone* written);
    // Selects the stone's row again after the list was counted anew (it was near nearRow), once
    // its page has arrived.
    void reselect(const QString& number, int nearRow);
    void reselectArrived();
    void showStone(const Stone& stone);
    // Reads the stone's history on the worker and shows it.
    void showHistory(const QString& number);
    void fillHistory(const QList<StoneChange>& changes);
    void showCount();
    void fitColumns();
    void undoFinished(const UndoAnswer& answer);

    StoneRegister& m_stones;
    RegisterClient& m_client;
    quint64 m_longWork = 0;
    quint64 m_reloading = 0;
    quint64 m_undoing = 0;
    PendingRegisterCall* m_prefixCall = nullptr;
    PendingRegisterCall* m_selectionCall = nullptr;
    // The prefix the register holds, as last heard.
    QString m_prefix;
    // The prefix being set, empty while only reading it.
    QString m_prefixAsked;
    // The stone asked for to be shown; whether the shown one is to be left (its edits saved or
    // given up) when it arrives.
    quint64 m_opening = 0;
    bool m_leaveOnArrival = false;
    // The latest history and list check asked for: older answers are dropped.
    quint64 m_historyAsked = 0;
    quint64 m_checkAsked = 0;
    // The stone whose row is selected again when its page arrives.
    QString m_reselect;
    int m_reselectNear = -1;
    bool m_fitOnArrival = false;
    StoneListModel* m_model = nullptr;
    StoneQuery m_query;
    QString m_who;
    bool m_restoringRow = false;
    QSplitter* m_splitter = nullptr;
    bool m_splitSet = false;
};
