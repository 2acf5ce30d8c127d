#include "ui/home/HomeScreen.h"

#include "core/app/AppSettings.h"
#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/register/RegisterClient.h"
#include "core/register/StoneRegister.h"
#include "core/register/StoneSpecies.h"

#include "device/HIDDeviceConnector.h"
#include "ui/dictionary/DictionaryDetail.h"
#include "ui/dictionary/DictionaryFilterBar.h"
#include "ui/dictionary/DictionarySideMenu.h"
#include "ui/estimators/GemstoneEstimatorDetail.h"
#include "ui/estimators/GemstoneEstimatorInputs.h"
#include "ui/estimators/RefinedEstimateView.h"
#include "ui/estimators/WeightEstimatorDetail.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeControls.h"
#include "ui/home/ReadingPanel.h"
#include "ui/identify/IdentifyDetail.h"
#include "ui/identify/IdentifyInputs.h"
#include "ui/info/ContactUs.h"
#include "ui/info/GuideViewer.h"
#include "ui/info/InformationScreen.h"
#include "ui/info/ModalPresenter.h"
#include "ui/report/ReportScreen.h"
#include "ui/stones/StoneIntake.h"
#include "ui/stones/StoneSearchBar.h"
#include "ui/stones/StonesDetail.h"
#include "ui/stones/StonesSideMenu.h"
#include "ui/widgets/SubviewsEnabled.h"
#include "ui/widgets/ViewEmbedder.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename Screen, typename... Pieces>
Screen* createOnce(Screen*& slot, QWidget* owner, Pieces&... pieces)
{
    if (!slot) {
        slot = new Screen(pieces..., owner);
        slot->hide();
    }
    return slot;
}

QString specificationCaption()
{
    return QStringLiteral("Gemstone Specification");
}

QString searchResultsCaption()
{
    return QStringLiteral("Search Results");
}

} // namespace

HomeScreen::HomeScreen(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("HomeScreen"));
    buildLayout();

    connect(&m_context.events, &AppEvents::gaugeConnected, this, &HomeScreen::enableViews);
    connect(&m_context.events, &AppEvents::gaugeDisconnected, this, &HomeScreen::enableViews);

    ViewEmbedder::embed(this, m_statusContainer, gaugeStatusPanel(), nullptr);
    wireScreens();
    wireSettings();
    wireRegister();

    // The report screen is built when it is first needed: opened, asked for by the side menu's
    // Add, or handed a tool's record. Until then every record it would show is in the list
    // model, which it reads when built.
    connect(&m_context.events, &AppEvents::recordAdded, this, [this](const RecordPtr& record) {
        if (m_report)
            return; // the screen takes it itself
        // Built during the emission: Qt does not call a slot connected after the emission began,
        // so the new screen's own connection misses this record and it is handed over here.
        reportScreen();
        if (record && !m_context.records.recordList().contains(record))
            m_report->appendRecord(record);
    });

    // The user first sees the weight estimator; records the record book restored after a crash
    // open the report instead, which says so.
    openTool(WeightEstimator);
    if (const QList<RecordPtr>& restored = m_context.recordBook.restoredRecords();
        !restored.isEmpty()) {
        reportScreen()->showRestoredNote(restored);
        openTool(Report);
    }
}

// The one place where screens meet: each screen's signals reach the screens that show the same
// things. Screens never look for each other.
void HomeScreen::wireScreens()
{
    ReadingPanel* panel = readingPanel();
    connect(panel, &ReadingPanel::measurementEntered, this, &HomeScreen::enterMeasurement);

    WeightEstimatorInputs* weightMenu = weightEstimatorInputs();
    WeightEstimatorDetail* weightDetail = weightEstimatorDetail();
    connect(weightMenu, &WeightEstimatorInputs::shapeChanged, weightDetail,
            &WeightEstimatorDetail::setShape);
    connect(weightMenu, &WeightEstimatorInputs::shapeChanged, this,
            [this, panel](const Shape& shape) {
                if (m_mode == WeightEstimator || m_mode == Report)
                    panel->setSelectedShape(shape);
            });
    // The side menu's Add and Remove Selected act on the report, built for them if need be.
    connect(weightMenu, &WeightEstimatorInputs::recordAddRequested, this,
            [this](const RecordPtr& record) { reportScreen()->appendRecord(record); });
    connect(weightMenu, &WeightEstimatorInputs::stoneRecorded, this, &HomeScreen::enterStone);
    weightMenu->setCurrency(m_context.settings.currency());
    connect(weightMenu, &WeightEstimatorInputs::recordRemoveRequested, this,
            [this] { reportScreen()->removeSelectedRecord(); });

    // A focused dimension field points the reading panel at its dimension.
    connect(weightMenu, &WeightEstimatorInputs::readingDimensionSelected, panel,
            &ReadingPanel::selectDimension);
    connect(weightDetail, &WeightEstimatorDetail::readingDimensionSelected, panel,
            &ReadingPanel::selectDimension);
}

// The report screen's part of the wiring, when it is built: it shows the weight tool's shape and
// keeps the folders the user last chose.
void HomeScreen::wireReportScreen()
{
    ReportScreen* report = m_report;
    report->setRecordBook(&m_context.recordBook);
    WeightEstimatorInputs* weightMenu = weightEstimatorInputs();
    if (weightMenu->selectedShape())
        report->setShape(*weightMenu->selectedShape());
    connect(weightMenu, &WeightEstimatorInputs::shapeChanged, report, &ReportScreen::setShape);
    connect(report, &ReportScreen::readingDimensionSelected, readingPanel(),
            &ReadingPanel::selectDimension);

    AppSettings& settings = m_context.settings;
    report->setStartFolders(settings.saveFolder(), settings.importFolder());
    connect(report, &ReportScreen::saveFolderUsed, this,
            [&settings](const QString& folder) { settings.setSaveFolder(folder); });
    connect(report, &ReportScreen::importFolderUsed, this,
            [&settings](const QString& folder) { settings.setImportFolder(folder); });
}

// The dictionary's and the gemstone estimator's screens are built when their tool is first shown
// (or first asked for), not before the first window: start-up builds only what it shows.
void HomeScreen::buildDictionaryScreens()
{
    if (m_dictionaryFilterBar)
        return;
    createOnce(m_dictionaryFilterBar, this, m_context.events);
    createOnce(m_dictionaryDetail, this, std::as_const(m_context.catalogue),
               std::as_const(m_context.optics), m_context.dictionarySelection, m_context.events);
    connect(m_dictionaryFilterBar, &DictionaryFilterBar::filterRequested, m_dictionaryDetail,
            &DictionaryDetail::filterGemstones);
}

void HomeScreen::buildGemstoneScreens()
{
    if (m_gemstoneInputs)
        return;
    ReadingPanel* panel = readingPanel();
    GemstoneEstimatorInputs* gemstoneMenu =
        createOnce(m_gemstoneInputs, this, std::as_const(m_context.catalogue),
                   m_context.gemstoneDimensions, m_context.events);
    GemstoneEstimatorDetail* gemstoneDetail =
        createOnce(m_gemstoneDetail, this, m_context.gemstoneDimensions);
    connect(gemstoneMenu, &GemstoneEstimatorInputs::shapeChanged, gemstoneDetail,
            &GemstoneEstimatorDetail::setShape);
    connect(gemstoneMenu, &GemstoneEstimatorInputs::shapeChanged, this,
            [this, panel](const Shape& shape) {
                if (m_mode == GemstoneEstimator)
                    panel->setSelectedShape(shape);
            });
    connect(gemstoneMenu, &GemstoneEstimatorInputs::gemstonesMatched, gemstoneDetail,
            &GemstoneEstimatorDetail::setFilteredGemstones);
    if (gemstoneMenu->selectedShape())
        gemstoneDetail->setShape(*gemstoneMenu->selectedShape());
    // The closest stones follow every calculation; a shape-less one leaves none.
    connect(gemstoneMenu, &GemstoneEstimatorInputs::gemstonesMatched, gemstoneDetail,
            [gemstoneDetail] { gemstoneDetail->setClosestStones({}); });
    connect(gemstoneMenu, &GemstoneEstimatorInputs::measurementCalculated, gemstoneDetail,
            [this, gemstoneDetail](const Identification::Input& input) {
                gemstoneDetail->setClosestStones(m_context.ranker.rankSpecies(input, 10));
            });

    // Identify borrows the estimator's measurement, so it is built and wired here, whichever of
    // the two tools is opened first.
    IdentifyInputs* identifyMenu =
        createOnce(m_identifyInputs, this, std::as_const(m_context.catalogue),
                   std::as_const(m_context.ranker), m_context.events);
    IdentifyDetail* detail = createOnce(m_identify, this, std::as_const(m_context.optics));
    connect(identifyMenu, &IdentifyInputs::identified, detail, &IdentifyDetail::setCandidates);
    connect(identifyMenu, &IdentifyInputs::shapeChanged, this,
            [this, panel](const std::optional<Shape>& shape) {
                if (m_mode == Identify)
                    panel->setSelectedShape(shape);
            });
    connect(identifyMenu, &IdentifyInputs::readingDimensionSelected, panel,
            &ReadingPanel::selectDimension);
    connect(identifyMenu, &IdentifyInputs::estimatorMeasurementRequested, this,
            [this, identifyMenu, gemstoneMenu] {
                const DimensionValues& d = m_context.gemstoneDimensions;
                identifyMenu->useMeasurement(gemstoneMenu->selectedShape(), d.length(), d.width(),
                                             d.depth(), gemstoneMenu->txtfWeight->text());
            });

    connect(gemstoneMenu, &GemstoneEstimatorInputs::stoneRecorded, this, &HomeScreen::enterStone);
    connect(identifyMenu, &IdentifyInputs::stoneRecorded, this, &HomeScreen::enterStone);

    AppSettings& settings = m_context.settings;
    identifyMenu->restoreBalanceResolution(settings.balanceResolution());
    connect(identifyMenu, &IdentifyInputs::balanceResolutionEdited, this,
            [&settings](const QString& text) { settings.setBalanceResolution(text); });

    connect(gemstoneMenu, &GemstoneEstimatorInputs::readingDimensionSelected, panel,
            &ReadingPanel::selectDimension);
    connect(gemstoneDetail, &GemstoneEstimatorDetail::readingDimensionSelected, panel,
            &ReadingPanel::selectDimension);
}

// The Stones tool's screens are built when it is first shown: until then nothing of the register
// is read, however many stones it holds.
void HomeScreen::buildStonesScreens()
{
    if (m_stonesDetail)
        return;
    createOnce(m_stoneSearchBar, this);
    createOnce(m_stonesSideMenu, this);
    createOnce(m_stonesDetail, this, m_context.stones(), m_context.registerClient());
    m_stonesDetail->setMeasuredBy(m_context.settings.measuredBy());
    m_stonesDetail->setCurrency(m_context.settings.currency());
    connect(m_stonesDetail, &StonesDetail::currencyChosen, this, [this](const QString& code) {
        m_context.settings.setCurrency(code);
        weightEstimatorInputs()->setCurrency(m_context.settings.currency());
    });
    connect(m_stoneSearchBar, &StoneSearchBar::searchSubmitted, m_stonesDetail,
            &StonesDetail::submitSearch);
    connect(m_stonesSideMenu, &StonesSideMenu::filterChanged, m_stonesDetail,
            &StonesDetail::setFilter);
    connect(m_stonesSideMenu, &StonesSideMenu::addToReportRequested, this,
            &HomeScreen::addSelectedStonesToReport);
    connect(m_stonesDetail, &StonesDetail::selectedStonesRead, this,
            &HomeScreen::addStonesToReport);
    connect(m_stonesDetail, &StonesDetail::readingSelection, m_stonesSideMenu->btnAddToReport,
            &QPushButton::setDisabled);
    StonesDetail* detail = m_stonesDetail;
    connect(m_stonesSideMenu, &StonesSideMenu::exportRequested, detail,
            [detail] { detail->exportStones(detail->chooseExportPath()); });
    connect(m_stonesSideMenu, &StonesSideMenu::importRequested, detail,
            [detail] { detail->importStones(detail->chooseImportPath()); });
    connect(m_stonesSideMenu, &StonesSideMenu::undoRequested, detail,
            &StonesDetail::undoLastChange);
}

void HomeScreen::enterStone(Stone stone, const RecordPtr& record)
{
    if (!m_context.stones().isOpen())
        return;
    // A dimension the tool holds came from the gauge while it was connected, else it was typed.
    const MeasureSource source =
        m_context.connector().connectionStatus() ? MeasureSource::Gauge : MeasureSource::Typed;
    for (Measurement* m :
         {&stone.length, &stone.width, &stone.depth, &stone.minDiameter, &stone.maxDiameter}) {
        if (m->mm)
            m->source = source;
    }
    const QString who = m_context.settings.measuredBy();
    stone.measuredBy = who;
    StoneSpecies::fillNature(stone, m_context.optics);
    m_entering.insert(m_context.registerClient().add(stone, who), record);
}

void HomeScreen::wireRegister()
{
    RegisterClient& client = m_context.registerClient();
    connect(&client, &RegisterClient::stoneAdded, this,
            [this](RegisterClient::Request request, const Stone& stone) {
                if (const RecordPtr record = m_entering.take(request))
                    record->setRegisterNumber(stone.number);
            });
    connect(&client, &RegisterClient::failed, this,
            [this](RegisterClient::Request request, const QString& message) {
                if (!m_entering.remove(request))
                    return;
                // The report still has its row: the register is kept beside it, never in its way.
                qWarning().noquote() << "stone not entered in the register:" << message;
                showAlert(tr("Warning"),
                          tr("The stone is in the report but could not be entered in the stone "
                             "register: %1")
                              .arg(message),
                          AlertStyle::Warning);
            });
}

void HomeScreen::addSelectedStonesToReport()
{
    if (stonesDetail()->selectedNumbers().isEmpty()) {
        showAlert(tr("Warning"), tr("Select the stones to add in the list first."),
                  AlertStyle::Warning);
        return;
    }
    // The stones are read by the register's worker: addStonesToReport() when they arrive.
    stonesDetail()->readSelectedStones();
}

void HomeScreen::addStonesToReport(const QList<Stone>& stones)
{
    if (stones.isEmpty())
        return;
    const QString separator = NumericText::localeDecimalSeparator();
    for (const Stone& stone : stones)
        reportScreen()->appendRecord(StoneIntake::recordFor(stone, separator));
    showConfirmation(QStringLiteral("Success"),
                     stones.size() == 1 ? tr("1 stone added to the report.")
                                        : tr("%1 stones added to the report.").arg(stones.size()));
}

// The remembered choices go back into the screens, and the screens' new choices are kept.
void HomeScreen::wireSettings()
{
    AppSettings& settings = m_context.settings;
    const QString weightTool = QStringLiteral("weightEstimator");
    WeightEstimatorInputs* weightMenu = weightEstimatorInputs();
    weightMenu->restorePricePerCarat(settings.pricePerCarat(weightTool));
    connect(weightMenu, &WeightEstimatorInputs::pricePerCaratEdited, this,
            [&settings, weightTool](const QString& text) {
                settings.setPricePerCarat(weightTool, text);
            });

    // Identify's balance resolution is restored when its screen is built (buildGemstoneScreens).

    // The girdle class is kept by its command-line name, whatever the language on screen.
    RefinedEstimateView* refined = weightMenu->refinedView;
    if (const auto girdle = WeightCorrections::girdleFromOptionName(
            settings.girdleClass().toLower().replace(u' ', u'-')))
        refined->restoreGirdle(*girdle);
    connect(refined, &RefinedEstimateView::girdleChosen, this,
            [&settings](WeightCorrections::GirdleClass girdle) {
                settings.setGirdleClass(WeightCorrections::girdleOptionName(girdle));
            });
}

// ---- layout -------------------------------------------------------------------------------

void HomeScreen::buildLayout()
{
    auto* sideColumn = new QWidget(this);
    sideColumn->setObjectName(QStringLiteral("sideColumn"));
    sideColumn->setFixedWidth(360);
    sideColumn->setAutoFillBackground(true);
    QPalette sidePalette = sideColumn->palette();
    sidePalette.setColor(QPalette::Window, QColor(232, 234, 238));
    sideColumn->setPalette(sidePalette);

    m_statusContainer = new QWidget(sideColumn);
    m_statusContainer->setObjectName(QStringLiteral("statusContainer"));

    // The side menus can be taller than a small window; let them scroll rather than squash.
    auto* sideScroll = new QScrollArea(sideColumn);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setFocusPolicy(Qt::NoFocus);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sideMenuContainer = new QWidget;
    m_sideMenuContainer->setObjectName(QStringLiteral("sideMenuContainer"));
    sideScroll->setWidget(m_sideMenuContainer);
    sideScroll->viewport()->setAutoFillBackground(false);
    m_sideMenuContainer->setAutoFillBackground(false);

    auto* divider = new QFrame(sideColumn);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* sideLayout = new QVBoxLayout(sideColumn);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    sideLayout->addWidget(m_statusContainer);
    sideLayout->addWidget(divider);
    sideLayout->addWidget(sideScroll, 1);

    auto* navigationBar = new QWidget(this);
    navigationBar->setObjectName(QStringLiteral("navigationBar"));
    m_navigationBar = navigationBar;
    auto* bar = new QHBoxLayout(navigationBar);
    bar->setContentsMargins(8, 6, 8, 0);
    bar->setSpacing(4);
    m_btnWeightEstimator =
        addNavigationEntry(bar, tr("Weight Estimator"), tr("Weight estimator (Ctrl+1)"),
                           WeightEstimator, &m_borderWeightEstimator);
    m_btnGemstoneEstimator =
        addNavigationEntry(bar, tr("Gemstone Estimator"), tr("Gemstone estimator (Ctrl+2)"),
                           GemstoneEstimator, &m_borderGemstone);
    m_btnDictionary = addNavigationEntry(bar, tr("Dictionary"), tr("Gemstone dictionary (Ctrl+3)"),
                                         Dictionary, &m_borderDictionary);
    m_btnRecordList = addNavigationEntry(
        bar, tr("Report"), tr("Report of measured stones (Ctrl+4)"), Report, &m_borderReport);
    m_btnIdentify =
        addNavigationEntry(bar, tr("Identify"), tr("Identify a stone from its properties (Ctrl+5)"),
                           Identify, &m_borderIdentify);
    m_btnStones = addNavigationEntry(bar, tr("Stones"),
                                     tr("Every stone measured: find, edit, attach (Ctrl+6)"),
                                     Stones, &m_borderStones);
    bar->addStretch(1);
    m_btnTutorial = addNavigationEntry(bar, tr("Tutorial"), tr("Open the tutorial"), Tutorial,
                                       &m_borderTutorial);
    m_btnContactUs = addNavigationEntry(bar, tr("Contact Us"), tr("Contact technical support"),
                                        ContactUs, &m_borderContactUs);

    auto* information = new QToolButton(navigationBar);
    information->setObjectName(QStringLiteral("btnInformation"));
    information->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    information->setIconSize(QSize(24, 24));
    information->setAutoRaise(true);
    information->setToolTip(tr("Information and guides"));
    information->setAccessibleName(tr("Information"));
    connect(information, &QToolButton::clicked, this, &HomeScreen::showInformation);
    m_btnInformation = information;
    bar->addWidget(information, 0, Qt::AlignTop);
    addOptionsMenu(bar);

    auto* barLine = new QFrame(this);
    barLine->setFrameShape(QFrame::HLine);
    barLine->setFrameShadow(QFrame::Sunken);

    m_readingContainer = new QWidget(this);
    m_readingContainer->setObjectName(QStringLiteral("readingContainer"));
    m_readingContainer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A detail view taller or wider than the window scrolls instead of being cut off.
    auto* detailScroll = new QScrollArea(this);
    detailScroll->setObjectName(QStringLiteral("detailScroll"));
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setFocusPolicy(Qt::NoFocus);
    m_detailContainer = new QWidget;
    m_detailContainer->setObjectName(QStringLiteral("detailContainer"));
    detailScroll->setWidget(m_detailContainer);

    // A first start shows every measuring tool greyed out: say why, and the way round it.
    m_gaugeHint = new QLabel(
        tr("Connect the gauge to measure a stone, or choose Options \u25B8 Type measurements "
           "without the gauge to type the dimensions."),
        this);
    m_gaugeHint->setObjectName(QStringLiteral("lblGaugeHint"));
    m_gaugeHint->setWordWrap(true);
    m_gaugeHint->setContentsMargins(16, 10, 16, 10);
    m_gaugeHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_gaugeHint->hide();

    auto* readingLine = new QFrame(this);
    readingLine->setFrameShape(QFrame::HLine);
    readingLine->setFrameShadow(QFrame::Sunken);

    auto* mainColumn = new QVBoxLayout;
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    mainColumn->addWidget(navigationBar);
    mainColumn->addWidget(barLine);
    mainColumn->addWidget(m_readingContainer);
    mainColumn->addWidget(readingLine);
    mainColumn->addWidget(m_gaugeHint);
    mainColumn->addWidget(detailScroll, 1);

    auto* columnLine = new QFrame(this);
    columnLine->setFrameShape(QFrame::VLine);
    columnLine->setFrameShadow(QFrame::Sunken);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(sideColumn);
    root->addWidget(columnLine);
    root->addLayout(mainColumn, 1);

    const std::pair<int, int> shortcuts[] = {
        {Qt::Key_1, WeightEstimator}, {Qt::Key_2, GemstoneEstimator}, {Qt::Key_3, Dictionary},
        {Qt::Key_4, Report},          {Qt::Key_5, Identify},          {Qt::Key_6, Stones}};
    for (const auto& [key, tag] : shortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, tag = tag] { openTool(tag); });
    }
}

void HomeScreen::addOptionsMenu(QHBoxLayout* bar)
{
    AppSettings& settings = m_context.settings;
    auto* menu = new QMenu(this);
    m_actionManualEntry = menu->addAction(tr("Type measurements without the gauge"));
    m_actionManualEntry->setObjectName(QStringLiteral("actionManualEntry"));
    m_actionManualEntry->setCheckable(true);
    m_actionManualEntry->setChecked(settings.manualEntry());
    connect(m_actionManualEntry, &QAction::toggled, this, [this, &settings](bool on) {
        settings.setManualEntry(on);
        enableViews();
    });
    m_actionShowSuccessAlert = menu->addAction(tr("Show the \"Success\" alert again"));
    m_actionShowSuccessAlert->setObjectName(QStringLiteral("actionShowSuccessAlert"));
    connect(m_actionShowSuccessAlert, &QAction::triggered, this,
            [&settings] { settings.setSuccessAlertHidden(false); });
    QAction* attachmentLimit = menu->addAction(QString());
    attachmentLimit->setObjectName(QStringLiteral("actionAttachmentLimit"));
    connect(attachmentLimit, &QAction::triggered, this, &HomeScreen::askAttachmentLimit);
    // Only worth offering once the user has hidden it.
    connect(menu, &QMenu::aboutToShow, this, [this, &settings, attachmentLimit] {
        m_actionShowSuccessAlert->setEnabled(settings.successAlertHidden());
        attachmentLimit->setText(
            tr("Largest file attached to a stone: %1 MiB…").arg(settings.attachmentLimitMiB()));
    });

    auto* options = new QToolButton(m_navigationBar);
    options->setObjectName(QStringLiteral("btnOptions"));
    options->setText(tr("Options"));
    options->setToolTip(tr("Typing without the gauge, alerts, attachments"));
    options->setAccessibleName(tr("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    options->setAutoRaise(true);
    options->setMenu(menu);
    options->setMinimumHeight(34);
    m_btnOptions = options;
    bar->addWidget(options, 0, Qt::AlignTop);
}

void HomeScreen::askAttachmentLimit()
{
    AppSettings& settings = m_context.settings;
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("attachmentLimitDialog"));
    dialog->setWindowTitle(tr("Attachments"));
    dialog->setLabelText(tr("The largest file kept with a stone, in MiB:"));
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setIntRange(1, AppSettings::largestAttachmentLimitMiB);
    dialog->setIntValue(settings.attachmentLimitMiB());
    connect(dialog, &QInputDialog::intValueSelected, this, [this, &settings](int mib) {
        settings.setAttachmentLimitMiB(mib);
        m_context.applyAttachmentLimit();
    });
    ModalPresenter::present(dialog);
}

QAbstractButton* HomeScreen::addNavigationEntry(QHBoxLayout* bar, const QString& title,
                                                const QString& tip, int tag, QFrame** border)
{
    auto* entry = new QWidget(bar->parentWidget());
    auto* button = new QPushButton(title, entry);
    button->setFlat(true);
    button->setToolTip(tip);
    button->setProperty("tag", tag);
    button->setObjectName(QStringLiteral("navigation%1").arg(tag));
    button->setMinimumHeight(34);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    button->setFont(font);

    // The border marks the current tool: an accent bar under its entry.
    auto* frame = new QFrame(entry);
    frame->setFixedHeight(3);
    // Filled from the palette: a style sheet here would restyle the bar through the slower
    // style-sheet engine for one flat colour.
    frame->setAutoFillBackground(true);
    QPalette accent = frame->palette();
    accent.setColor(QPalette::Window, QColor(0x1f, 0x6f, 0xd1));
    frame->setPalette(accent);
    QSizePolicy keepSpace = frame->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(keepSpace);
    frame->hide();
    frame->setObjectName(QStringLiteral("border%1").arg(tag));
    *border = frame;

    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(button);
    column->addWidget(frame);
    bar->addWidget(entry);

    connect(button, &QPushButton::clicked, this, [this, tag] { openTool(tag); });
    return button;
}

// ---- child screens ------------------------------------------------------------------------

GaugeStatusPanel* HomeScreen::gaugeStatusPanel()
{
    return createOnce(m_gaugeStatus, this, m_context.connector(), m_context.events,
                      m_context.reading);
}

DictionaryFilterBar* HomeScreen::dictionaryFilterBar()
{
    buildDictionaryScreens();
    return m_dictionaryFilterBar;
}

ReadingPanel* HomeScreen::readingPanel()
{
    return createOnce(m_readingPanel, this, m_context.reading, m_context.connector());
}

DictionaryDetail* HomeScreen::dictionaryDetail()
{
    buildDictionaryScreens();
    return m_dictionaryDetail;
}

WeightEstimatorDetail* HomeScreen::weightEstimatorDetail()
{
    return createOnce(m_weightDetail, this, m_context.weightDimensions);
}

GemstoneEstimatorDetail* HomeScreen::gemstoneEstimatorDetail()
{
    buildGemstoneScreens();
    return m_gemstoneDetail;
}

ReportScreen* HomeScreen::reportScreen()
{
    if (!m_report) {
        createOnce(m_report, this, m_context.records, m_context.weightDimensions, m_context.events);
        wireReportScreen();
    }
    return m_report;
}

WeightEstimatorInputs* HomeScreen::weightEstimatorInputs()
{
    if (!m_weightInputs) {
        const WeightEstimatorInputs* menu =
            createOnce(m_weightInputs, this, std::as_const(m_context.catalogue),
                       m_context.weightDimensions, m_context.events);
        // The weight estimator starts with the reading shown as zero.
        m_context.reading.setText(QStringLiteral("0") + menu->decimalSeparator +
                                  QStringLiteral("00"));
    }
    return m_weightInputs;
}

GemstoneEstimatorInputs* HomeScreen::gemstoneEstimatorInputs()
{
    buildGemstoneScreens();
    return m_gemstoneInputs;
}

IdentifyInputs* HomeScreen::identifyInputs()
{
    buildGemstoneScreens();
    return m_identifyInputs;
}

StoneSearchBar* HomeScreen::stoneSearchBar()
{
    buildStonesScreens();
    return m_stoneSearchBar;
}

StonesSideMenu* HomeScreen::stonesSideMenu()
{
    buildStonesScreens();
    return m_stonesSideMenu;
}

StonesDetail* HomeScreen::stonesDetail()
{
    buildStonesScreens();
    return m_stonesDetail;
}

IdentifyDetail* HomeScreen::identifyDetail()
{
    buildGemstoneScreens();
    return m_identify;
}

DictionarySideMenu* HomeScreen::dictionarySideMenu()
{
    return createOnce(m_dictionarySideMenu, this, std::as_const(m_context.catalogue),
                      m_context.dictionarySelection, m_context.events);
}

// ---- embedding ----------------------------------------------------------------------------

void HomeScreen::showTopController(QWidget* screen)
{
    if (m_currentTopScreen == screen)
        return;
    ViewEmbedder::embed(this, m_readingContainer, screen, m_currentTopScreen);
    m_currentTopScreen = screen;
}

void HomeScreen::showDetailController(QWidget* screen)
{
    if (m_currentDetail == screen)
        return;
    ViewEmbedder::embed(this, m_detailContainer, screen, m_currentDetail);
    m_currentDetail = screen;
}

void HomeScreen::showSideMenuController(QWidget* screen)
{
    if (m_currentSideMenu == screen)
        return;
    ViewEmbedder::embed(this, m_sideMenuContainer, screen, m_currentSideMenu);
    m_currentSideMenu = screen;
}

void HomeScreen::hideAllBorders()
{
    for (QFrame* border :
         {m_borderWeightEstimator, m_borderGemstone, m_borderDictionary, m_borderReport,
          m_borderTutorial, m_borderContactUs, m_borderIdentify, m_borderStones})
        border->hide();
}

// ---- navigation ---------------------------------------------------------------------------

void HomeScreen::openTool(int tag)
{
    // Until the tool is known, Enter in the reading panel goes nowhere.
    m_readingReceiver = NoReadingReceiver;
    gaugeStatusPanel()->setSpecificationCaption(specificationCaption());

    switch (tag) {
    case WeightEstimator:
    case GemstoneEstimator:
    case Dictionary:
    case Report:
    case Identify:
    case Stones:
        showTool(tag);
        break;
    case Tutorial: {
        auto* viewer = new GuideViewer(window());
        viewer->setWindowTitle(QStringLiteral("Tutorial"));
        ModalPresenter::present(viewer);
        viewer->setPdfName(QStringLiteral("Tutorial"));
        routeToCurrentTool();
        break;
    }
    case ContactUs:
        ModalPresenter::present(new ::ContactUs(window()));
        routeToCurrentTool();
        break;
    default:
        qInfo().noquote() << "No Item selected";
        break;
    }
    enableViews();
}

void HomeScreen::showTool(int tag)
{
    m_mode = tag;
    hideAllBorders();
    QFrame* const borders[] = {m_borderWeightEstimator, m_borderGemstone, m_borderDictionary,
                               m_borderReport};
    (tag == Identify ? m_borderIdentify : tag == Stones ? m_borderStones : borders[tag])->show();
    routeToCurrentTool();

    switch (tag) {
    case WeightEstimator:
        showTopController(readingPanel());
        showDetailController(weightEstimatorDetail());
        showSideMenuController(weightEstimatorInputs());
        weightEstimatorInputs()->setReportMode(false);
        break;
    case GemstoneEstimator:
        showTopController(readingPanel());
        showDetailController(gemstoneEstimatorDetail());
        showSideMenuController(gemstoneEstimatorInputs());
        // The reading panel is shared by the tools: back in the gemstone estimator it must list
        // this tool's dimensions again, or a reading could land in the wrong slot.
        if (gemstoneEstimatorDetail()->shape())
            readingPanel()->setSelectedShape(gemstoneEstimatorDetail()->shape());
        break;
    case Dictionary:
        showTopController(dictionaryFilterBar());
        showDetailController(dictionaryDetail());
        showSideMenuController(dictionarySideMenu());
        break;
    case Report:
        showTopController(readingPanel());
        showDetailController(reportScreen());
        showSideMenuController(weightEstimatorInputs());
        weightEstimatorInputs()->setReportMode(true);
        break;
    case Identify:
        showTopController(readingPanel());
        showDetailController(identifyDetail());
        showSideMenuController(identifyInputs());
        readingPanel()->setSelectedShape(identifyInputs()->selectedShape());
        break;
    case Stones:
        showTopController(stoneSearchBar());
        showDetailController(stonesDetail());
        showSideMenuController(stonesSideMenu());
        // Ready for a typed number or a barcode scanner's.
        stoneSearchBar()->txtfSearch->setFocus();
        break;
    default:
        break;
    }
    updateTabOrder();
}

// Tab walks the window as it reads: the tool's inputs, the reading strip, the detail view, the
// status panel, then the navigation bar. Screens moved between containers would otherwise keep
// their place in the chain from when they were created.
void HomeScreen::updateTabOrder()
{
    QList<QWidget*> chain;
    for (QWidget* area : {m_sideMenuContainer, m_readingContainer, m_detailContainer,
                          m_statusContainer, m_navigationBar}) {
        for (QWidget* w : area->findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->isWindow() && w->window() == window() &&
                !w->focusProxy())
                chain.append(w);
        }
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// Points the reading panel's Enter at the current tool (also after a modal page).
void HomeScreen::routeToCurrentTool()
{
    switch (m_mode) {
    case WeightEstimator:
    case GemstoneEstimator:
    case Report:
    case Identify:
        m_readingReceiver = m_mode;
        break;
    case Dictionary:
        gaugeStatusPanel()->setSpecificationCaption(searchResultsCaption());
        break;
    default:
        break;
    }
}

QWidget* HomeScreen::measurementReceiver()
{
    switch (m_readingReceiver) {
    case WeightEstimator:
        return weightEstimatorDetail();
    case GemstoneEstimator:
        return gemstoneEstimatorDetail();
    case Report:
        return reportScreen();
    case Identify:
        return identifyInputs();
    default:
        return nullptr;
    }
}

void HomeScreen::enterMeasurement(DimensionType dimension, const QString& value)
{
    switch (m_readingReceiver) {
    case WeightEstimator:
        weightEstimatorDetail()->measurementEntered(dimension, value);
        break;
    case GemstoneEstimator:
        gemstoneEstimatorDetail()->measurementEntered(dimension, value);
        break;
    case Report:
        m_context.weightDimensions.assignReading(dimension, value);
        break;
    case Identify:
        identifyInputs()->measurementEntered(dimension, value);
        break;
    default:
        break;
    }
}

void HomeScreen::showInformation()
{
    ModalPresenter::present(new InformationScreen(window()));
}

// ---- connection-dependent enabling --------------------------------------------------------

void HomeScreen::enableViews()
{
    qInfo().noquote() << m_mode;
    m_deviceConnectFlag = m_context.connector().connectionStatus();
    qInfo().noquote() << (m_deviceConnectFlag ? "aku connet" : "aku dc");

    const HomeControls controls =
        homeControlsFor(m_mode, m_deviceConnectFlag, m_context.settings.manualEntry());
    setSubviewsEnabled(m_sideMenuContainer, controls.sideMenuEnabled);
    setSubviewsEnabled(m_readingContainer, controls.topStripEnabled);
    setSubviewsEnabled(m_detailContainer, controls.detailEnabled);
    gaugeStatusPanel()->setControls(controls.status);
    // The detail waits for the gauge only when neither it nor typing is on.
    m_gaugeHint->setVisible(!controls.detailEnabled);
}
