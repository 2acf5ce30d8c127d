#include "ui/stones/StonesDetail.h"

#include "core/base/Alert.h"
#include "core/base/Currency.h"
#include "core/register/RegisterClient.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneListModel.h"
#include "core/register/StoneNames.h"
#include "ui/stones/PendingRegisterCall.h"
#include "ui/stones/StoneAttachmentsView.h"
#include "ui/stones/StoneForm.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString stoneCount(int count)
{
    return count == 1 ? QCoreApplication::translate("StonesDetail", "1 stone")
                      : QCoreApplication::translate("StonesDetail", "%1 stones").arg(count);
}

ExchangeFormat formatOf(const QString& path)
{
    if (path.endsWith(QStringLiteral(".gemarchive"), Qt::CaseInsensitive))
        return ExchangeFormat::Archive;
    return path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive) ? ExchangeFormat::JsonLines
                                                                        : ExchangeFormat::Csv;
}

// "line 4: number 0001-000002 is already in the register" -> "0001-000002", the first ten.
QString numbersOf(const QStringList& duplicateLines)
{
    QStringList numbers;
    for (const QString& line : duplicateLines.mid(0, 10))
        numbers << line.section(QStringLiteral("number "), 1).section(u' ', 0, 0);
    if (duplicateLines.size() > 10)
        numbers << QStringLiteral("…");
    return numbers.join(QStringLiteral(", "));
}

QString exchangeFilter()
{
    return QCoreApplication::translate("StonesDetail",
                                       "Stones (*.csv *.jsonl *.gemarchive);;CSV (*.csv);;JSON "
                                       "Lines (*.jsonl);;Register archive (*.gemarchive)");
}

} // namespace

StonesDetail::StonesDetail(StoneRegister& stones, RegisterClient& client, QWidget* parent)
    : QWidget(parent), m_stones(stones), m_client(client)
{
    setObjectName(QStringLiteral("StonesDetail"));
    m_model = new StoneListModel(client, this);

    stonesTable = new QTableView(this);
    stonesTable->setObjectName(QStringLiteral("stonesTable"));
    stonesTable->setModel(m_model);
    stonesTable->setSortingEnabled(true);
    stonesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stonesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stonesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stonesTable->setAlternatingRowColors(true);
    stonesTable->verticalHeader()->hide();
    stonesTable->verticalHeader()->setDefaultSectionSize(22);
    stonesTable->horizontalHeader()->setStretchLastSection(true);
    stonesTable->horizontalHeader()->setSortIndicator(int(StoneColumn::Number), Qt::AscendingOrder);
    stonesTable->setMinimumHeight(160);

    const QFontMetrics metrics(stonesTable->font());
    fitColumns();

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblStoneCount"));
    txtfPrefix = new QLineEdit(this);
    txtfPrefix->setObjectName(QStringLiteral("txtfNumberPrefix"));
    txtfPrefix->setMaxLength(16);
    txtfPrefix->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("0000000000000000")) +
                                4 * metrics.averageCharWidth());
    txtfPrefix->setToolTip(
        tr("Letters, digits, \"-\", \"_\" or \"/\"; numbers already given stay"));
    btnSetPrefix = new QPushButton(tr("Set"), this);
    btnSetPrefix->setObjectName(QStringLiteral("btnSetNumberPrefix"));
    cmbCurrency = new QComboBox(this);
    cmbCurrency->setObjectName(QStringLiteral("cmbDefaultCurrency"));
    cmbCurrency->addItems(Currency::codes());
    cmbCurrency->setToolTip(tr("The currency of prices given without one"));

    form = new StoneForm(this);
    attachments = new StoneAttachmentsView(client, this);
    historyTable = new QTableWidget(0, 5, this);
    historyTable->setObjectName(QStringLiteral("historyTable"));
    historyTable->setHorizontalHeaderLabels(
        {tr("When"), tr("Who"), tr("Field"), tr("Before"), tr("After")});
    historyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyTable->verticalHeader()->hide();
    historyTable->horizontalHeader()->setStretchLastSection(true);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("stoneTabs"));
    tabs->addTab(form, tr("Details"));
    tabs->addTab(attachments, tr("Attachments"));
    tabs->addTab(historyTable, tr("History"));

    auto* top = new QWidget(this);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(lblCount, 1);
    countRow->addWidget(new QLabel(tr("New numbers begin with"), this));
    countRow->addWidget(txtfPrefix);
    countRow->addWidget(btnSetPrefix);
    countRow->addWidget(new QLabel(tr("Default currency"), this));
    countRow->addWidget(cmbCurrency);
    topColumn->addLayout(countRow);
    topColumn->addWidget(stonesTable, 1);
    auto* splitter = m_splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(tabs);
    // The list keeps a good part of the height: the detail scrolls inside its own pane.
    splitter->setObjectName(QStringLiteral("stonesSplitter"));
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(splitter);

    connect(form, &StoneForm::saveRequested, this, &StonesDetail::saveStone);
    connect(attachments, &StoneAttachmentsView::attachmentsChanged, this,
            [this](const QString& number) {
                showHistory(number);
                // The form may hold edits: only the list is read again.
                const int row = stonesTable->currentIndex().row();
                m_model->refresh();
                reselect(number, row);
            });
    connect(
        stonesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            if (m_restoringRow)
                return;
            const QString number =
                m_model->data(m_model->index(current.row(), 0), StoneListModel::numberRole)
                    .toString();
            if (number.isEmpty() || number == form->stone().number)
                return;
            if (leaveShownStone()) {
                openNumber(number);
                return;
            }
            // Kept on the edited stone: the list points at it again (or at nothing, when
            // its row is not fetched) once the click that moved it is done with.
            QMetaObject::invokeMethod(
                this,
                [this, keep = QPersistentModelIndex(previous)] {
                    const QString shown = form->stone().number;
                    QModelIndex index =
                        keep.isValid() && keep.data(StoneListModel::numberRole).toString() == shown
                            ? QModelIndex(keep)
                            : QModelIndex();
                    if (!index.isValid() && m_model->rowOfNumber(shown) >= 0)
                        index = m_model->index(m_model->rowOfNumber(shown), 0);
                    m_restoringRow = true;
                    if (index.isValid()) {
                        stonesTable->selectionModel()->setCurrentIndex(
                            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    } else {
                        stonesTable->selectionModel()->clear();
                    }
                    m_restoringRow = false;
                },
                Qt::QueuedConnection);
        });
    m_prefixCall = new PendingRegisterCall(client, {txtfPrefix, btnSetPrefix}, this);
    connect(
        &m_client, &RegisterClient::prefixAnswered, this,
        [this](RegisterClient::Request request, const RegisterResult& result, const QString& held) {
            if (!m_prefixCall->take(request))
                return;
            const QString asked = std::exchange(m_prefixAsked, QString());
            // A register that cannot be read holds no prefix: the last one known stays.
            if (result || !held.isEmpty())
                m_prefix = held;
            txtfPrefix->setText(m_prefix);
            if (result.problem == RegisterProblem::Refused) {
                showAlert(tr("Warning"),
                          tr("A number prefix is 1 to 16 letters, digits, \"-\", \"_\" "
                             "or \"/\"."),
                          AlertStyle::Warning);
            } else if (!result) {
                showAlert(tr("Warning"),
                          tr("The number prefix could not be read or set: %1").arg(result.message),
                          AlertStyle::Warning);
            } else if (!asked.isEmpty()) {
                showConfirmation(QStringLiteral("Success"),
                                 tr("Numbers of new stones begin with %1.").arg(held));
            }
        });
    connect(m_prefixCall, &PendingRegisterCall::failed, this, [this](const QString& message) {
        m_prefixAsked.clear();
        txtfPrefix->setText(m_prefix);
        showAlert(tr("Warning"), tr("The number prefix could not be read or set: %1").arg(message),
                  AlertStyle::Warning);
    });
    m_selectionCall = new PendingRegisterCall(client, {}, this);
    connect(m_selectionCall, &PendingRegisterCall::waitingChanged, this,
            &StonesDetail::readingSelection);
    connect(m_selectionCall, &PendingRegisterCall::failed, this, [](const QString& message) {
        showAlert(tr("Warning"), tr("The selected stones could not be read: %1").arg(message),
                  AlertStyle::Warning);
    });
    connect(&m_client, &RegisterClient::stonesArrived, this,
            [this](RegisterClient::Request request, const QList<Stone>& stones) {
                if (m_selectionCall->take(request))
                    Q_EMIT selectedStonesRead(stones);
            });
    connect(btnSetPrefix, &QPushButton::clicked, this,
            [this] { setNumberPrefix(txtfPrefix->text().trimmed()); });
    connect(txtfPrefix, &QLineEdit::returnPressed, btnSetPrefix, &QPushButton::click);
    connect(cmbCurrency, &QComboBox::textActivated, this, &StonesDetail::currencyChosen);
    connect(stonesTable->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_query.sortBy = StoneColumn(column);
                m_query.descending = order == Qt::DescendingOrder;
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &StonesDetail::showCount);
    // A reset header forgets its section sizes; the rows' texts come with their first page.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        m_fitOnArrival = true;
    });
    connect(m_model, &StoneListModel::pageArrived, this, [this] {
        if (std::exchange(m_fitOnArrival, false))
            fitColumns();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &StonesDetail::showCount);
    // A list counted anew forgets its selection: the shown stone's row is selected again.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_reselect = form->stone().number;
        m_reselectNear = stonesTable->currentIndex().row();
    });
    connect(m_model, &StoneListModel::counted, this, &StonesDetail::reselectArrived);
    connect(m_model, &StoneListModel::pageArrived, this, &StonesDetail::reselectArrived);

    chooseExportPath = [this] {
        QString chosen;
        QString path = QFileDialog::getSaveFileName(this, tr("Export Stones"), QString(),
                                                    exchangeFilter(), &chosen);
        // The archive chosen by its filter but named without its suffix: the suffix says it.
        if (!path.isEmpty() && chosen.contains(QLatin1String("*.gemarchive)")) &&
            !chosen.contains(QLatin1String("*.csv")) && QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".gemarchive");
        return path;
    };
    chooseImportPath = [this] {
        return QFileDialog::getOpenFileName(this, tr("Import Stones"), QString(), exchangeFilter());
    };
    showProgress = [this, dialog = QPointer<QProgressDialog>()](int percent) mutable {
        if (!dialog) {
            dialog = new QProgressDialog(tr("Working on the stone register…"), tr("Cancel"), 0, 100,
                                         this);
            dialog->setWindowTitle(tr("Stones"));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(500);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            connect(dialog, &QProgressDialog::canceled, this, &StonesDetail::cancelLongWork);
        }
        dialog->setValue(percent);
        if (percent >= 100)
            dialog->close();
    };
    connect(&m_client, &RegisterClient::changed, this, &StonesDetail::registerChanged);
    connect(&m_client, &RegisterClient::stoneArrived, this,
            [this](RegisterClient::Request request, const Stone& stone, bool found) {
                if (request == m_opening) {
                    m_opening = 0;
                    if (found && (!m_leaveOnArrival || stone.number == form->stone().number ||
                                  leaveShownStone()))
                        showStone(stone);
                    return;
                }
                if (request != m_reloading)
                    return;
                m_reloading = 0;
                // Read again only when still shown, still unedited and changed by someone.
                if (!found || stone.number != form->stone().number || form->hasUnsavedEdits() ||
                    stone == form->stone())
                    return;
                form->setStone(stone);
                attachments->setStone(stone);
                showHistory(stone.number);
            });
    connect(&m_client, &RegisterClient::undoFinished, this,
            [this](RegisterClient::Request request, const UndoAnswer& answer) {
                if (request != m_undoing)
                    return;
                m_undoing = 0;
                undoFinished(answer);
            });
    // Ctrl+Z in a text field still takes back its typing: the field sees the key first.
    auto* undo = new QAction(tr("Undo My Last Change"), this);
    undo->setObjectName(QStringLiteral("actionUndoStoneChange"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    connect(undo, &QAction::triggered, this, &StonesDetail::undoLastChange);
    addAction(undo);
    resolveConflict = [this](const StoneConflict& conflict) {
        return StoneConflictDialog::ask(conflict, this);
    };
    askUnsavedEdits = [this](const QString& number) {
        QMessageBox box(QMessageBox::Question, tr("Unsaved Changes"),
                        tr("The changes to stone %1 are not saved.").arg(number),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            return UnsavedEdits::Save;
        case QMessageBox::Discard:
            return UnsavedEdits::Discard;
        default:
            return UnsavedEdits::Cancel;
        }
    };

    if (!m_stones.isOpen()) {
        lblCount->setText(tr("The stone register is not open: %1").arg(m_stones.lastError()));
        setEnabled(false);
        return;
    }
    connect(m_model, &StoneListModel::readFailed, this, [this](const QString& reason) {
        showAlert(tr("Warning"),
                  tr("The list of stones is not complete: %1. Make a copy of the register "
                     "file before anything else.")
                      .arg(reason),
                  AlertStyle::Warning);
    });
    // What the register found on opening (numbers issued but lost with its journal).
    if (const QStringList notes = m_stones.notes(); !notes.isEmpty())
        showAlert(
            tr("Warning"),
            tr("The stone register needs your attention:\n%1").arg(notes.join(QLatin1Char('\n'))),
            AlertStyle::Warning);
    m_prefixCall->wait(m_client.numberPrefix());
    runQuery();
}

StonesDetail::~StonesDetail() = default;

void StonesDetail::setCurrency(const QString& code)
{
    cmbCurrency->setCurrentText(code);
}

bool StonesDetail::exportStones(const QString& path)
{
    if (path.isEmpty())
        return false;
    QStringList numbers;
    for (const QModelIndex& index : stonesTable->selectionModel()->selectedRows())
        numbers << m_model->data(index, StoneListModel::numberRole).toString();
    // Written whole before "Success" is said: a file still in the buffers, or half written on a
    // full disk, would be neither.
    QString failure;
    bool cancelled = false;
    if (!waitFor(m_client.exportFile(path, formatOf(path), numbers), &failure, &cancelled)) {
        if (!cancelled)
            showAlert(tr("Warning"),
                      tr("The stones could not be written to %1: %2").arg(path, failure),
                      AlertStyle::Warning);
        return false;
    }
    showConfirmation(QStringLiteral("Success"),
                     numbers.isEmpty()
                         ? tr("Every stone was written to %1.").arg(path)
                         : tr("%1 written to %2.").arg(stoneCount(int(numbers.size())), path));
    return true;
}

bool StonesDetail::importStones(const QString& path)
{
    if (path.isEmpty())
        return false;
    ImportResult result;
    const auto take =
        connect(&m_client, &RegisterClient::imported, this,
                [&result](RegisterClient::Request, const ImportResult& read) { result = read; });
    QString failure;
    bool cancelled = false;
    const bool answered =
        waitFor(m_client.importFile(path, formatOf(path), m_who), &failure, &cancelled);
    disconnect(take);
    if (!answered) {
        if (!cancelled)
            showAlert(tr("Warning"), tr("%1 cannot be read: %2").arg(path, failure),
                      AlertStyle::Warning);
        refresh();
        return false;
    }
    refresh();
    const bool archive = formatOf(path) == ExchangeFormat::Archive;
    if (!result.error.isEmpty()) {
        showAlert(tr("Warning"),
                  (archive ? tr("%1 was not restored, nothing was changed: %2")
                           : tr("%1 cannot be read: %2"))
                      .arg(path, result.error),
                  AlertStyle::Warning);
        return false;
    }
    if (archive) {
        showConfirmation(QStringLiteral("Success"),
                         tr("%1 restored with their history and attached files.")
                             .arg(stoneCount(result.imported)));
        return true;
    }
    // A number already in the register is a stone kept, not a line gone wrong: the two are
    // counted apart, so that importing the same file twice does not read as a damaged file.
    QStringList duplicates, unreadable;
    for (const QString& line : result.unreadable)
        (line.endsWith(QLatin1String(" is already in the register")) ? duplicates : unreadable)
            << line;
    QString message = tr("%1 added to the register.").arg(stoneCount(result.imported));
    if (const int skipped = int(duplicates.size()); skipped > 0)
        message += u' ' + (skipped == 1 ? tr("1 line skipped: its stone number is already in the "
                                             "register (%1).")
                                              .arg(numbersOf(duplicates))
                                        : tr("%1 lines skipped: their stone numbers are already "
                                             "in the register (%2).")
                                              .arg(skipped)
                                              .arg(numbersOf(duplicates)));
    if (const int bad = int(unreadable.size()); bad > 0) {
        const QString lines = unreadable.mid(0, 10).join(QStringLiteral("; "));
        message += u' ' + (bad == 1 ? tr("1 line could not be read: %1").arg(lines)
                                    : tr("%1 lines could not be read: %2").arg(bad).arg(lines));
    }
    if (!result.error.isEmpty())
        message = tr("%1 could not be imported: %2").arg(path, result.error) + u' ' + message;
    if (unreadable.isEmpty() && result.error.isEmpty())
        showConfirmation(QStringLiteral("Success"), message);
    else
        showAlert(tr("Warning"), message, AlertStyle::Warning);
    return result.imported > 0;
}

bool StonesDetail::waitFor(quint64 request, QString* failure, bool* cancelled)
{
    // The worker does the work; this loop keeps the window's events turning meanwhile, and the
    // progress dialog's Cancel reaches the worker. The screen outlives the loop (it is modal).
    m_longWork = request;
    QEventLoop loop;
    bool answered = false;
    const auto done = [&](RegisterClient::Request r) {
        if (r != request)
            return;
        answered = true;
        loop.quit();
    };
    const QList<QMetaObject::Connection> connections{
        connect(&m_client, &RegisterClient::imported, &loop,
                [&](RegisterClient::Request r, const ImportResult&) { done(r); }),
        connect(&m_client, &RegisterClient::exported, &loop,
                [&](RegisterClient::Request r, int) { done(r); }),
        connect(&m_client, &RegisterClient::failed, &loop,
                [&](RegisterClient::Request r, const QString& message, bool stopped) {
                    if (r != request)
                        return;
                    *failure = message;
                    *cancelled = stopped;
                    loop.quit();
                }),
        connect(&m_client, &RegisterClient::progress, this,
                [this, request](RegisterClient::Request r, int percent) {
                    if (r == request && showProgress && percent < 100)
                        showProgress(percent);
                })};
    loop.exec();
    for (const QMetaObject::Connection& connection : connections)
        disconnect(connection);
    m_longWork = 0;
    if (showProgress)
        showProgress(100);
    return answered;
}

void StonesDetail::cancelLongWork()
{
    if (m_longWork)
        m_client.cancel(m_longWork);
}

void StonesDetail::registerChanged()
{
    if (!m_stones.isOpen())
        return;
    refresh();
    if (!form->stone().number.isEmpty() && !form->hasUnsavedEdits())
        m_reloading = m_client.get(form->stone().number);
}

void StonesDetail::setMeasuredBy(const QString& who)
{
    m_who = who;
    attachments->measuredBy = who;
}

const Stone& StonesDetail::shownStone() const
{
    return form->stone();
}

void StonesDetail::runQuery()
{
    if (m_stones.isOpen())
        m_model->setQuery(m_query);
    showCount();
}

void StonesDetail::closeStoneOutsideList()
{
    const QString shown = form->stone().number;
    // The rows of the query before stay until the new one's count arrives: they do not tell.
    if (shown.isEmpty() || (!m_model->isCounting() && m_model->rowOfNumber(shown) >= 0))
        return;
    // The list may not have fetched the stone's row yet: ask the register whether the stone
    // still answers the search.
    StoneQuery own = m_query;
    own.text = (own.text + u' ' + shown).trimmed();
    const quint64 asked = ++m_checkAsked;
    QPointer<StonesDetail> self(this);
    m_client.run<bool>(
        [own, shown](StoneRegister& stones) {
            const QList<StoneRow> rows = stones.search(own, 0, 20);
            // A read that failed keeps the stone shown.
            return !stones.lastError().isEmpty() ||
                   std::any_of(rows.cbegin(), rows.cend(),
                               [&](const StoneRow& row) { return row.number == shown; });
        },
        [self, asked, shown](bool answers) {
            if (!self || asked != self->m_checkAsked || answers ||
                self->form->stone().number != shown)
                return;
            // A detail beside a list that no longer holds its stone reads as the stone of the
            // selected row; it goes, after its edits are saved or given up.
            if (!self->leaveShownStone())
                return;
            self->form->setStone(Stone{});
            self->attachments->setStone(Stone{});
            self->historyTable->setRowCount(0);
        });
}

void StonesDetail::fitColumns()
{
    // Every column as wide as the rows in view need (the others are fetched as they are
    // scrolled to, so the view cannot measure them all); the number and time columns as wide as
    // their text, which is known beforehand.
    stonesTable->resizeColumnsToContents();
    const QFontMetrics metrics(stonesTable->font());
    QHeaderView* header = stonesTable->horizontalHeader();
    const auto fit = [&](StoneColumn column, const QString& sample) {
        const int text = metrics.horizontalAdvance(sample) + 3 * metrics.averageCharWidth();
        header->resizeSection(int(column), std::max(header->sectionSizeHint(int(column)), text));
    };
    fit(StoneColumn::Number, QStringLiteral("0000-000000"));
    fit(StoneColumn::Created, QStringLiteral("0000-00-00 00:00"));
}

void StonesDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stones.isOpen())
        fitColumns();
    // The first time it is shown the list takes nearly half the height, a dozen rows at the
    // usual window size; the user's own split is kept after that.
    if (!m_splitSet && m_splitter->height() > 0) {
        m_splitSet = true;
        const int list = m_splitter->height() * 9 / 20;
        m_splitter->setSizes({list, m_splitter->height() - list});
    }
}

void StonesDetail::showCount()
{
    if (!m_stones.isOpen())
        return;
    // A search that finds most of a large register is counted only as far as it is scrolled.
    lblCount->setText(m_model->hasMore()
                          ? tr("More than %1 stones").arg(QLocale().toString(m_model->rowCount()))
                          : stoneCount(m_model->rowCount()));
}

void StonesDetail::submitSearch(const QString& text)
{
    const QString trimmed = text.trimmed();
    m_query.text = trimmed;
    runQuery();
    if (trimmed.isEmpty() || trimmed == form->stone().number || !m_stones.isOpen())
        return;
    openNumber(trimmed);
    // Left only when the text is a number the register has.
    m_leaveOnArrival = true;
}

void StonesDetail::setFilter(const StoneFilter& filter)
{
    m_query.filter = filter;
    runQuery();
    // A number scanned into the search opens its stone whatever the list shows; a filter only
    // narrows the list, and the stone it leaves out goes from the detail too.
    if (m_stones.isOpen())
        closeStoneOutsideList();
}

void StonesDetail::refresh()
{
    if (m_stones.isOpen()) {
        const int row = stonesTable->currentIndex().row();
        m_model->refresh();
        reselect(form->stone().number, row);
    }
    showCount();
}

void StonesDetail::openNumber(const QString& number)
{
    m_leaveOnArrival = false;
    m_opening = m_client.get(number);
}

void StonesDetail::showStone(const Stone& stone)
{
    const QString& number = stone.number;
    form->setStone(stone);
    attachments->setStone(stone);
    showHistory(number);
    const int row = m_model->rowOfNumber(number);
    // Its row is selected when its page arrives.
    m_reselect = row < 0 ? number : QString();
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        if (stonesTable->currentIndex().row() != row) {
            m_restoringRow = true;
            stonesTable->setCurrentIndex(index);
            m_restoringRow = false;
        }
        stonesTable->scrollTo(index);
    }
    Q_EMIT stoneShown(number);
}

QStringList StonesDetail::selectedNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& index : stonesTable->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList numbers;
    for (int row : rows)
        numbers << m_model->data(m_model->index(row, 0), StoneListModel::numberRole).toString();
    return numbers;
}

void StonesDetail::readSelectedStones()
{
    const QStringList numbers = selectedNumbers();
    if (numbers.isEmpty() || m_selectionCall->isWaiting())
        return;
    m_selectionCall->wait(m_client.getAll(numbers));
}

bool StonesDetail::saveStone()
{
    QString problem;
    std::optional<Stone> edited = form->editedStone(&problem);
    if (!edited) {
        showAlert(tr("Warning"), problem, AlertStyle::Warning);
        return false;
    }
    if (*edited == form->stone()) {
        form->setStone(form->stone()); // only spaces were typed
        return true;
    }
    // Only the fields changed here, from the version shown: others' changes of other fields
    // stay.
    StoneEdit edit = StoneEdit::between(form->stone(), *edited);
    Stone written;
    RegisterResult result = writeEdit(edit, &written);
    while (result.problem == RegisterProblem::Conflict && result.conflict) {
        const std::optional<ConflictChoices> choices = resolveConflict(*result.conflict);
        if (!choices)
            return false;
        for (auto it = choices->cbegin(); it != choices->cend(); ++it) {
            if (it.value() == ConflictChoice::TakeTheirs)
                edit.fields.removeAll(it.key());
        }
        edit.baseVersion = result.conflict->stored.version;
        result = writeEdit(edit, &written);
    }
    if (!result) {
        showAlert(tr("Warning"), tr("The stone could not be saved: %1").arg(result.message),
                  AlertStyle::Critical);
        return false;
    }
    const QString number = edited->number;
    const int row = stonesTable->currentIndex().row();
    m_model->refresh();
    reselect(number, row);
    if (written.number == number)
        showStone(written);
    else
        openNumber(number);
    Q_EMIT stoneChanged(number);
    return true;
}

RegisterResult StonesDetail::writeEdit(const StoneEdit& edit, Stone* written)
{
    // Bounded: a write waits for another's no longer than the register's busy time, well
    // within this.
    constexpr int answerWithinMs = 60000;
    const quint64 request = m_client.edit(edit, m_who);
    std::optional<RegisterResult> answer;
    QEventLoop loop;
    const QList<QMetaObject::Connection> connections{
        connect(&m_client, &RegisterClient::edited, &loop,
                [&](RegisterClient::Request r, const RegisterResult& result, const Stone& stored) {
                    if (r != request)
                        return;
                    answer = result;
                    *written = stored;
                    loop.quit();
                }),
        connect(&m_client, &RegisterClient::failed, &loop,
                [&](RegisterClient::Request r, const QString& message, bool) {
                    if (r != request)
                        return;
                    answer = RegisterResult::failure(RegisterProblem::Failed, message);
                    loop.quit();
                })};
    QTimer::singleShot(answerWithinMs, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QMetaObject::Connection& connection : connections)
        disconnect(connection);
    if (!answer)
        return RegisterResult::failure(RegisterProblem::Busy,
                                       QStringLiteral("the register did not answer in time"));
    return *answer;
}

void StonesDetail::reselect(const QString& number, int nearRow)
{
    // The view fetches rows as it paints; the page of the old row is asked for here so the
    // stone's row can be found and selected again when it arrives.
    m_reselect = number;
    m_reselectNear = nearRow;
    reselectArrived();
}

void StonesDetail::reselectArrived()
{
    // The rows shown until the new count arrives go with it, and the selection with them.
    if (m_reselect.isEmpty() || m_reselect != form->stone().number || m_model->isCounting())
        return;
    const int row = m_model->rowOfNumber(m_reselect);
    if (row < 0) {
        // A page that came without the stone ends the wait.
        if (m_reselectNear >= 0 && m_model->rowAt(m_reselectNear))
            m_reselect.clear();
        return;
    }
    m_reselect.clear();
    m_restoringRow = true;
    stonesTable->setCurrentIndex(m_model->index(row, 0));
    m_restoringRow = false;
}

bool StonesDetail::leaveShownStone()
{
    if (!form->hasUnsavedEdits())
        return true;
    switch (askUnsavedEdits(form->stone().number)) {
    case UnsavedEdits::Save:
        return saveStone();
    case UnsavedEdits::Discard:
        form->setStone(form->stone());
        return true;
    case UnsavedEdits::Cancel:
        break;
    }
    return false;
}

void StonesDetail::setNumberPrefix(const QString& prefix)
{
    if (prefix == m_prefix || m_prefixCall->isWaiting())
        return;
    m_prefixAsked = prefix;
    m_prefixCall->wait(m_client.setNumberPrefix(prefix));
}

void StonesDetail::undoLastChange()
{
    if (!m_stones.isOpen() || m_undoing)
        return;
    m_undoing = m_client.undoLast(m_who);
}

void StonesDetail::undoFinished(const UndoAnswer& answer)
{
    const QString numbers = answer.numbers.mid(0, 5).join(QStringLiteral(", ")) +
                            (answer.numbers.size() > 5 ? QStringLiteral(", …") : QString());
    if (answer.result && !answer.set) {
        showAlert(tr("Undo"), tr("There is no change of yours to undo."),
                  AlertStyle::Informational);
        return;
    }
    if (answer.result) {
        showConfirmation(QStringLiteral("Success"),
                         tr("Your last change was undone (stone %1).").arg(numbers));
        return;
    }
    if (answer.result.problem == RegisterProblem::Conflict && answer.result.conflict) {
        // Both values of each field, so that the user can settle it by hand.
        const StoneConflict& conflict = *answer.result.conflict;
        QStringList lines;
        for (StoneField field : conflict.fields)
            lines << tr("%1: now “%2”, before your change “%3”")
                         .arg(StoneNames::name(field), StoneFields::text(conflict.stored, field),
                              StoneFields::text(conflict.mine, field));
        showAlert(tr("Warning"),
                  tr("Your last change cannot be undone: someone else changed stone %1 since. "
                     "Nothing was changed.\n%2")
                      .arg(conflict.stored.number, lines.join(QLatin1Char('\n'))),
                  AlertStyle::Warning);
        return;
    }
    showAlert(tr("Warning"), tr("Your last change cannot be undone: %1").arg(answer.result.message),
              AlertStyle::Warning);
}

void StonesDetail::showHistory(const QString& number)
{
    const quint64 asked = ++m_historyAsked;
    QPointer<StonesDetail> self(this);
    m_client.run<QList<StoneChange>>(
        [number](StoneRegister& stones) { return stones.history(number); },
        [self, asked](QList<StoneChange> changes) {
            if (self && asked == self->m_historyAsked)
                self->fillHistory(changes);
        });
}

void StonesDetail::fillHistory(const QList<StoneChange>& changes)
{
    historyTable->setRowCount(0);
    historyTable->setRowCount(int(changes.size()));
    // Newest first: the latest change is what the user looks for.
    for (int i = 0; i < changes.size(); ++i) {
        const StoneChange& change = changes.at(changes.size() - 1 - i);
        const std::optional<StoneField> field = StoneFields::fromKey(change.field);
        const QString fieldName = change.isAddition() ? tr("Added to the register")
                                  : field             ? StoneNames::name(*field)
                                                      : change.field;
        const QStringList cells{QLocale().toString(change.when.toLocalTime(), QLocale::ShortFormat),
                                change.who, fieldName, change.oldValue, change.newValue};
        for (int c = 0; c < cells.size(); ++c)
            historyTable->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    historyTable->resizeColumnsToContents();
}
