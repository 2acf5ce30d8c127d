#include "ui/home/HomeViewController.h"

#include "core/app/AppSettings.h"

#include "device/HIDDeviceConnector.h"
#include "ui/dictionary/DictionaryDataViewController.h"
#include "ui/dictionary/DictionaryFilterViewController.h"
#include "ui/dictionary/SideDictionaryMenuViewController.h"
#include "ui/estimators/GemstoneEstimatorViewController.h"
#include "ui/estimators/SMGemstoneViewController.h"
#include "ui/estimators/SMWeightEstimatorViewController.h"
#include "ui/estimators/WeightMeasurementsViewController.h"
#include "ui/home/AppContext.h"
#include "ui/home/HomeControls.h"
#include "ui/home/MeasurementsViewController.h"
#include "ui/home/SMDeviceStatusViewController.h"
#include "ui/identify/IdentifyMenuViewController.h"
#include "ui/identify/IdentifyViewController.h"
#include "ui/info/ContactUs.h"
#include "ui/info/InformationViewController.h"
#include "ui/info/ModalPresenter.h"
#include "ui/info/PDFViewController.h"
#include "ui/report/ReportViewController.h"
#include "ui/widgets/SubviewsEnabled.h"
#include "ui/widgets/ViewEmbedder.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <QMetaObject>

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

HomeViewController::HomeViewController(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("HomeViewController"));
    buildLayout();

    connect(&m_context.events, &AppEvents::gaugeConnected, this, &HomeViewController::enableViews);
    connect(&m_context.events, &AppEvents::gaugeDisconnected, this,
            &HomeViewController::enableViews);

    ViewEmbedder::embed(this, smDeviceStatusContainer, smDeviceStatusViewController(), nullptr);
    wireScreens();
    wireSettings();

    // The report screen must exist from the start so that it receives every record; the user
    // first sees the weight estimator.
    tapNavigationAction(Report);
    QMetaObject::invokeMethod(
        this, [this] { tapNavigationAction(WeightEstimator); }, Qt::QueuedConnection);
    // Records the record book restored after a crash: the report opens with them and says so.
    if (const int restored = m_context.recordBook.restoredCount(); restored > 0) {
        reportViewController()->showRestoredNote(restored);
        QMetaObject::invokeMethod(
            this, [this] { tapNavigationAction(Report); }, Qt::QueuedConnection);
    }
}

// The one place where screens meet: each screen's signals reach the screens that show the same
// things. Screens never look for each other.
void HomeViewController::wireScreens()
{
    MeasurementsViewController* panel = measurementsViewController();
    connect(panel, &MeasurementsViewController::measurementEntered, this,
            &HomeViewController::enterMeasurement);

    SMWeightEstimatorViewController* weightMenu = smWeightEstimatorViewController();
    WeightMeasurementsViewController* weightDetail = weightMeasurementsViewController();
    ReportViewController* report = reportViewController();
    connect(weightMenu, &SMWeightEstimatorViewController::shapeChanged, weightDetail,
            &WeightMeasurementsViewController::setShape);
    connect(weightMenu, &SMWeightEstimatorViewController::shapeChanged, report,
            &ReportViewController::setShape);
    connect(weightMenu, &SMWeightEstimatorViewController::shapeChanged, this,
            [this, panel](const Shape& shape) {
                if (m_mode == WeightEstimator || m_mode == Report)
                    panel->setSelectedShape(shape);
            });
    connect(weightMenu, &SMWeightEstimatorViewController::recordAddRequested, report,
            &ReportViewController::appendRecord);
    connect(weightMenu, &SMWeightEstimatorViewController::recordRemoveRequested, report,
            &ReportViewController::removeSelectedRecord);

    // A focused dimension field points the reading panel at its dimension.
    connect(weightMenu, &SMWeightEstimatorViewController::readingDimensionSelected, panel,
            &MeasurementsViewController::selectDimension);
    connect(weightDetail, &WeightMeasurementsViewController::readingDimensionSelected, panel,
            &MeasurementsViewController::selectDimension);
    connect(report, &ReportViewController::readingDimensionSelected, panel,
            &MeasurementsViewController::selectDimension);
}

// The dictionary's and the gemstone estimator's screens are built when their tool is first shown
// (or first asked for), not before the first window: start-up builds only what it shows.
void HomeViewController::buildDictionaryScreens()
{
    if (m_dictionaryFilter)
        return;
    createOnce(m_dictionaryFilter, this, m_context.events);
    createOnce(m_dictionaryData, this, std::as_const(m_context.catalogue),
               m_context.dictionarySelection, m_context.events);
    connect(m_dictionaryFilter, &DictionaryFilterViewController::filterRequested, m_dictionaryData,
            &DictionaryDataViewController::filterGemstones);
}

void HomeViewController::buildGemstoneScreens()
{
    if (m_smGemstone)
        return;
    MeasurementsViewController* panel = measurementsViewController();
    SMGemstoneViewController* gemstoneMenu =
        createOnce(m_smGemstone, this, std::as_const(m_context.catalogue),
                   m_context.gemstoneDimensions, m_context.events);
    GemstoneEstimatorViewController* gemstoneDetail =
        createOnce(m_gemstoneEstimator, this, m_context.gemstoneDimensions);
    connect(gemstoneMenu, &SMGemstoneViewController::shapeChanged, gemstoneDetail,
            &GemstoneEstimatorViewController::setShape);
    connect(gemstoneMenu, &SMGemstoneViewController::shapeChanged, this,
            [this, panel](const Shape& shape) {
                if (m_mode == GemstoneEstimator)
                    panel->setSelectedShape(shape);
            });
    connect(gemstoneMenu, &SMGemstoneViewController::gemstonesMatched, gemstoneDetail,
            &GemstoneEstimatorViewController::setFilteredGemstones);
    if (gemstoneMenu->selectedShape())
        gemstoneDetail->setShape(*gemstoneMenu->selectedShape());
    // The closest stones follow every calculation; a shape-less one leaves none.
    connect(gemstoneMenu, &SMGemstoneViewController::gemstonesMatched, gemstoneDetail,
            [gemstoneDetail] { gemstoneDetail->setClosestStones({}); });
    connect(gemstoneMenu, &SMGemstoneViewController::measurementCalculated, gemstoneDetail,
            [this, gemstoneDetail](const Identification::Input& input) {
                gemstoneDetail->setClosestStones(m_context.ranker.rank(input, 10));
            });

    IdentifyMenuViewController* identifyMenu = identifyMenuViewController();
    IdentifyViewController* identifyDetail = identifyViewController();
    connect(identifyMenu, &IdentifyMenuViewController::identified, identifyDetail,
            &IdentifyViewController::setCandidates);
    connect(identifyMenu, &IdentifyMenuViewController::shapeChanged, this,
            [this, panel](const std::optional<Shape>& shape) {
                if (m_mode == Identify)
                    panel->setSelectedShape(shape);
            });
    connect(identifyMenu, &IdentifyMenuViewController::readingDimensionSelected, panel,
            &MeasurementsViewController::selectDimension);
    connect(identifyMenu, &IdentifyMenuViewController::estimatorMeasurementRequested, this,
            [this, identifyMenu, gemstoneMenu] {
                const DimensionValues& d = m_context.gemstoneDimensions;
                identifyMenu->useMeasurement(gemstoneMenu->selectedShape(), d.length(), d.width(),
                                             d.depth(), gemstoneMenu->txtfWeight->text());
            });

    connect(gemstoneMenu, &SMGemstoneViewController::readingDimensionSelected, panel,
            &MeasurementsViewController::selectDimension);
    connect(gemstoneDetail, &GemstoneEstimatorViewController::readingDimensionSelected, panel,
            &MeasurementsViewController::selectDimension);
}

// The remembered choices go back into the screens, and the screens' new choices are kept.
void HomeViewController::wireSettings()
{
    AppSettings& settings = m_context.settings;
    const QString weightTool = QStringLiteral("weightEstimator");
    SMWeightEstimatorViewController* weightMenu = smWeightEstimatorViewController();
    weightMenu->restorePricePerCarat(settings.pricePerCarat(weightTool));
    connect(weightMenu, &SMWeightEstimatorViewController::pricePerCaratEdited, this,
            [&settings, weightTool](const QString& text) {
                settings.setPricePerCarat(weightTool, text);
            });

    ReportViewController* report = reportViewController();
    report->setStartFolders(settings.saveFolder(), settings.importFolder());
    connect(report, &ReportViewController::saveFolderUsed, this,
            [&settings](const QString& folder) { settings.setSaveFolder(folder); });
    connect(report, &ReportViewController::importFolderUsed, this,
            [&settings](const QString& folder) { settings.setImportFolder(folder); });
}

// ---- layout -------------------------------------------------------------------------------

void HomeViewController::buildLayout()
{
    auto* sideColumn = new QWidget(this);
    sideColumn->setObjectName(QStringLiteral("sideColumn"));
    sideColumn->setFixedWidth(360);
    sideColumn->setAutoFillBackground(true);
    QPalette sidePalette = sideColumn->palette();
    sidePalette.setColor(QPalette::Window, QColor(232, 234, 238));
    sideColumn->setPalette(sidePalette);

    smDeviceStatusContainer = new QWidget(sideColumn);
    smDeviceStatusContainer->setObjectName(QStringLiteral("smDeviceStatusContainer"));

    // The side menus can be taller than a small window; let them scroll rather than squash.
    auto* sideScroll = new QScrollArea(sideColumn);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setFocusPolicy(Qt::NoFocus);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    smMeasurementContainer = new QWidget;
    smMeasurementContainer->setObjectName(QStringLiteral("smMeasurementContainer"));
    sideScroll->setWidget(smMeasurementContainer);
    sideScroll->viewport()->setAutoFillBackground(false);
    smMeasurementContainer->setAutoFillBackground(false);

    auto* divider = new QFrame(sideColumn);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* sideLayout = new QVBoxLayout(sideColumn);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    sideLayout->addWidget(smDeviceStatusContainer);
    sideLayout->addWidget(divider);
    sideLayout->addWidget(sideScroll, 1);

    auto* navigationBar = new QWidget(this);
    navigationBar->setObjectName(QStringLiteral("navigationBar"));
    m_navigationBar = navigationBar;
    auto* bar = new QHBoxLayout(navigationBar);
    bar->setContentsMargins(8, 6, 8, 0);
    bar->setSpacing(4);
    btnWeightEstimator =
        addNavigationEntry(bar, tr("Weight Estimator"), tr("Weight estimator (Ctrl+1)"),
                           WeightEstimator, &borderWeightEstimator);
    btnGemstoneEstimator =
        addNavigationEntry(bar, tr("Gemstone Estimator"), tr("Gemstone estimator (Ctrl+2)"),
                           GemstoneEstimator, &borderGemstone);
    btnDictionary = addNavigationEntry(bar, tr("Dictionary"), tr("Gemstone dictionary (Ctrl+3)"),
                                       Dictionary, &borderDictionary);
    btnRecordList = addNavigationEntry(bar, tr("Report"), tr("Report of measured stones (Ctrl+4)"),
                                       Report, &borderReport);
    btnIdentify =
        addNavigationEntry(bar, tr("Identify"), tr("Identify a stone from its properties (Ctrl+5)"),
                           Identify, &borderIdentify);
    bar->addStretch(1);
    btnTutorial =
        addNavigationEntry(bar, tr("Tutorial"), tr("Open the tutorial"), Tutorial, &borderTutorial);
    btnContactUs = addNavigationEntry(bar, tr("Contact Us"), tr("Contact technical support"),
                                      ContactUs, &borderContactUs);

    auto* information = new QToolButton(navigationBar);
    information->setObjectName(QStringLiteral("btnInformation"));
    information->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    information->setIconSize(QSize(24, 24));
    information->setAutoRaise(true);
    information->setToolTip(tr("Information and guides"));
    information->setAccessibleName(tr("Information"));
    connect(information, &QToolButton::clicked, this, &HomeViewController::showInformation);
    btnInformation = information;
    bar->addWidget(information, 0, Qt::AlignTop);
    addOptionsMenu(bar);

    auto* barLine = new QFrame(this);
    barLine->setFrameShape(QFrame::HLine);
    barLine->setFrameShadow(QFrame::Sunken);

    measurementReadingContainer = new QWidget(this);
    measurementReadingContainer->setObjectName(QStringLiteral("measurementReadingContainer"));
    measurementReadingContainer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A detail view taller or wider than the window scrolls instead of being cut off.
    auto* detailScroll = new QScrollArea(this);
    detailScroll->setObjectName(QStringLiteral("detailScroll"));
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setFocusPolicy(Qt::NoFocus);
    detailContainer = new QWidget;
    detailContainer->setObjectName(QStringLiteral("detailContainer"));
    detailScroll->setWidget(detailContainer);

    auto* readingLine = new QFrame(this);
    readingLine->setFrameShape(QFrame::HLine);
    readingLine->setFrameShadow(QFrame::Sunken);

    auto* mainColumn = new QVBoxLayout;
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    mainColumn->addWidget(navigationBar);
    mainColumn->addWidget(barLine);
    mainColumn->addWidget(measurementReadingContainer);
    mainColumn->addWidget(readingLine);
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

    const std::pair<int, int> shortcuts[] = {{Qt::Key_1, WeightEstimator},
                                             {Qt::Key_2, GemstoneEstimator},
                                             {Qt::Key_3, Dictionary},
                                             {Qt::Key_4, Report},
                                             {Qt::Key_5, Identify}};
    for (const auto& [key, tag] : shortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, tag = tag] { tapNavigationAction(tag); });
    }
}

void HomeViewController::addOptionsMenu(QHBoxLayout* bar)
{
    AppSettings& settings = m_context.settings;
    auto* menu = new QMenu(this);
    actionManualEntry = menu->addAction(tr("Type measurements without the gauge"));
    actionManualEntry->setObjectName(QStringLiteral("actionManualEntry"));
    actionManualEntry->setCheckable(true);
    actionManualEntry->setChecked(settings.manualEntry());
    connect(actionManualEntry, &QAction::toggled, this, [this, &settings](bool on) {
        settings.setManualEntry(on);
        enableViews();
    });
    actionShowSuccessAlert = menu->addAction(tr("Show the \"Success\" alert again"));
    actionShowSuccessAlert->setObjectName(QStringLiteral("actionShowSuccessAlert"));
    connect(actionShowSuccessAlert, &QAction::triggered, this,
            [&settings] { settings.setSuccessAlertHidden(false); });
    // Only worth offering once the user has hidden it.
    connect(menu, &QMenu::aboutToShow, this, [this, &settings] {
        actionShowSuccessAlert->setEnabled(settings.successAlertHidden());
    });

    auto* options = new QToolButton(m_navigationBar);
    options->setObjectName(QStringLiteral("btnOptions"));
    options->setText(tr("Options"));
    options->setToolTip(tr("Typing without the gauge, alerts"));
    options->setAccessibleName(tr("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    options->setAutoRaise(true);
    options->setMenu(menu);
    options->setMinimumHeight(34);
    btnOptions = options;
    bar->addWidget(options, 0, Qt::AlignTop);
}

QAbstractButton* HomeViewController::addNavigationEntry(QHBoxLayout* bar, const QString& title,
                                                        const QString& tip, int tag,
                                                        QFrame** border)
{
    auto* entry = new QWidget(bar->parentWidget());
    auto* button = new QPushButton(title, entry);
    button->setFlat(true);
    button->setToolTip(tip);
    button->setProperty("tag", tag);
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
    *border = frame;

    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(button);
    column->addWidget(frame);
    bar->addWidget(entry);

    connect(button, &QPushButton::clicked, this, [this, tag] { tapNavigationAction(tag); });
    return button;
}

// ---- child screens ------------------------------------------------------------------------

SMDeviceStatusViewController* HomeViewController::smDeviceStatusViewController()
{
    return createOnce(m_smDeviceStatus, this, m_context.connector(), m_context.events,
                      m_context.reading);
}

DictionaryFilterViewController* HomeViewController::dictionaryViewFilterController()
{
    buildDictionaryScreens();
    return m_dictionaryFilter;
}

MeasurementsViewController* HomeViewController::measurementsViewController()
{
    return createOnce(m_measurements, this, m_context.reading, m_context.connector());
}

DictionaryDataViewController* HomeViewController::dictionaryViewController()
{
    buildDictionaryScreens();
    return m_dictionaryData;
}

WeightMeasurementsViewController* HomeViewController::weightMeasurementsViewController()
{
    return createOnce(m_weightMeasurements, this, m_context.weightDimensions);
}

GemstoneEstimatorViewController* HomeViewController::gemstoneEstimatorViewController()
{
    buildGemstoneScreens();
    return m_gemstoneEstimator;
}

ReportViewController* HomeViewController::reportViewController()
{
    return createOnce(m_report, this, m_context.records, m_context.weightDimensions,
                      m_context.events);
}

SMWeightEstimatorViewController* HomeViewController::smWeightEstimatorViewController()
{
    if (!m_smWeightEstimator) {
        const SMWeightEstimatorViewController* menu =
            createOnce(m_smWeightEstimator, this, std::as_const(m_context.catalogue),
                       m_context.weightDimensions, m_context.events);
        // The weight estimator starts with the reading shown as zero.
        m_context.reading.setText(QStringLiteral("0") + menu->decimalSeparator +
                                  QStringLiteral("00"));
    }
    return m_smWeightEstimator;
}

SMGemstoneViewController* HomeViewController::smGemstoneViewController()
{
    buildGemstoneScreens();
    return m_smGemstone;
}

IdentifyMenuViewController* HomeViewController::identifyMenuViewController()
{
    return createOnce(m_identifyMenu, this, std::as_const(m_context.catalogue),
                      std::as_const(m_context.ranker), m_context.events);
}

IdentifyViewController* HomeViewController::identifyViewController()
{
    return createOnce(m_identify, this, std::as_const(m_context.optics));
}

SideDictionaryMenuViewController* HomeViewController::sideDictionaryMenuViewController()
{
    return createOnce(m_sideDictionaryMenu, this, std::as_const(m_context.catalogue),
                      m_context.dictionarySelection, m_context.events);
}

// ---- embedding ----------------------------------------------------------------------------

void HomeViewController::showTopController(QWidget* screen)
{
    if (m_previousTopController == screen)
        return;
    ViewEmbedder::embed(this, measurementReadingContainer, screen, m_previousTopController);
    m_previousTopController = screen;
}

void HomeViewController::showDetailController(QWidget* screen)
{
    if (m_previousViewController == screen)
        return;
    ViewEmbedder::embed(this, detailContainer, screen, m_previousViewController);
    m_previousViewController = screen;
}

void HomeViewController::showSideMenuController(QWidget* screen)
{
    if (m_previousSideMenuVC == screen)
        return;
    ViewEmbedder::embed(this, smMeasurementContainer, screen, m_previousSideMenuVC);
    m_previousSideMenuVC = screen;
}

void HomeViewController::hideAllBorders()
{
    for (QFrame* border : {borderWeightEstimator, borderGemstone, borderDictionary, borderReport,
                           borderTutorial, borderContactUs, borderIdentify})
        border->hide();
}

// ---- navigation ---------------------------------------------------------------------------

void HomeViewController::tapNavigationAction(int tag)
{
    // Until the tool is known, Enter in the reading panel goes nowhere.
    m_readingReceiver = NoReadingReceiver;
    smDeviceStatusViewController()->setSpecificationCaption(specificationCaption());

    switch (tag) {
    case WeightEstimator:
    case GemstoneEstimator:
    case Dictionary:
    case Report:
    case Identify:
        showTool(tag);
        break;
    case Tutorial: {
        auto* viewer = new PDFViewController(window());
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

void HomeViewController::showTool(int tag)
{
    m_mode = tag;
    hideAllBorders();
    QFrame* const borders[] = {borderWeightEstimator, borderGemstone, borderDictionary,
                               borderReport};
    (tag == Identify ? borderIdentify : borders[tag])->show();
    routeToCurrentTool();

    switch (tag) {
    case WeightEstimator:
        showTopController(measurementsViewController());
        showDetailController(weightMeasurementsViewController());
        showSideMenuController(smWeightEstimatorViewController());
        smWeightEstimatorViewController()->setReportMode(false);
        break;
    case GemstoneEstimator:
        showTopController(measurementsViewController());
        showDetailController(gemstoneEstimatorViewController());
        showSideMenuController(smGemstoneViewController());
        // The reading panel is shared by the tools: back in the gemstone estimator it must list
        // this tool's dimensions again, or a reading could land in the wrong slot.
        if (gemstoneEstimatorViewController()->shape())
            measurementsViewController()->setSelectedShape(
                gemstoneEstimatorViewController()->shape());
        break;
    case Dictionary:
        showTopController(dictionaryViewFilterController());
        showDetailController(dictionaryViewController());
        showSideMenuController(sideDictionaryMenuViewController());
        break;
    case Report:
        showTopController(measurementsViewController());
        showDetailController(reportViewController());
        showSideMenuController(smWeightEstimatorViewController());
        smWeightEstimatorViewController()->setReportMode(true);
        break;
    case Identify:
        showTopController(measurementsViewController());
        showDetailController(identifyViewController());
        showSideMenuController(identifyMenuViewController());
        measurementsViewController()->setSelectedShape(
            identifyMenuViewController()->selectedShape());
        break;
    default:
        break;
    }
    updateTabOrder();
}

// Tab walks the window as it reads: the tool's inputs, the reading strip, the detail view, the
// status panel, then the navigation bar. Screens moved between containers would otherwise keep
// their place in the chain from when they were created.
void HomeViewController::updateTabOrder()
{
    QList<QWidget*> chain;
    for (QWidget* area : {smMeasurementContainer, measurementReadingContainer, detailContainer,
                          smDeviceStatusContainer, m_navigationBar}) {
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
void HomeViewController::routeToCurrentTool()
{
    switch (m_mode) {
    case WeightEstimator:
    case GemstoneEstimator:
    case Report:
    case Identify:
        m_readingReceiver = m_mode;
        break;
    case Dictionary:
        smDeviceStatusViewController()->setSpecificationCaption(searchResultsCaption());
        break;
    default:
        break;
    }
}

QWidget* HomeViewController::measurementReceiver()
{
    switch (m_readingReceiver) {
    case WeightEstimator:
        return weightMeasurementsViewController();
    case GemstoneEstimator:
        return gemstoneEstimatorViewController();
    case Report:
        return reportViewController();
    case Identify:
        return identifyMenuViewController();
    default:
        return nullptr;
    }
}

void HomeViewController::enterMeasurement(DimensionType dimension, const QString& value)
{
    switch (m_readingReceiver) {
    case WeightEstimator:
        weightMeasurementsViewController()->measurementEntered(dimension, value);
        break;
    case GemstoneEstimator:
        gemstoneEstimatorViewController()->measurementEntered(dimension, value);
        break;
    case Report:
        m_context.weightDimensions.setValue(dimension, value);
        break;
    case Identify:
        identifyMenuViewController()->measurementEntered(dimension, value);
        break;
    default:
        break;
    }
}

void HomeViewController::showInformation()
{
    ModalPresenter::present(new InformationViewController(window()));
}

// ---- connection-dependent enabling --------------------------------------------------------

void HomeViewController::enableViews()
{
    qInfo().noquote() << m_mode;
    m_deviceConnectFlag = m_context.connector().connectionStatus();
    qInfo().noquote() << (m_deviceConnectFlag ? "aku connet" : "aku dc");

    const HomeControls controls =
        homeControlsFor(m_mode, m_deviceConnectFlag, m_context.settings.manualEntry());
    setSubviewsEnabled(smMeasurementContainer, controls.sideMenuEnabled);
    setSubviewsEnabled(measurementReadingContainer, controls.topStripEnabled);
    setSubviewsEnabled(detailContainer, controls.detailEnabled);
    smDeviceStatusViewController()->setControls(controls.status);
}
