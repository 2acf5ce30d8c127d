#pragma once

#include "core/base/DimensionType.h"

#include <QWidget>

class AppContext;
class DictionaryDataViewController;
class DictionaryFilterViewController;
class GemstoneEstimatorViewController;
class IdentifyMenuViewController;
class IdentifyViewController;
class MeasurementsViewController;
class QAbstractButton;
class QAction;
class QFrame;
class ReportViewController;
class SMDeviceStatusViewController;
class SMGemstoneViewController;
class SMWeightEstimatorViewController;
class SideDictionaryMenuViewController;
class WeightMeasurementsViewController;

// Content of the main window. Owns one instance of every tool screen, places them in four
// containers, switches between the four tools, opens the Tutorial, Contact and Information pages,
// and enables the tools according to whether the gauge is connected.
class HomeViewController : public QWidget
{
    Q_OBJECT
public:
    enum Tag {
        WeightEstimator = 0,
        GemstoneEstimator = 1,
        Dictionary = 2,
        Report = 3,
        Tutorial = 4,
        ContactUs = 5,
        Identify = 6
    };

    explicit HomeViewController(AppContext& context, QWidget* parent = nullptr);

    // Navigation entry of the given tag (0..6); any other tag only writes "No Item selected".
    void tapNavigationAction(int tag);
    void showInformation();
    // Applies the enabling rules for the current tool and the gauge's state.
    void enableViews();
    // The screen the reading panel's Enter goes to; none outside the measuring tools.
    QWidget* measurementReceiver();

    int mode() const { return m_mode; }
    bool deviceConnectFlag() const { return m_deviceConnectFlag; }

    QWidget* smDeviceStatusContainer = nullptr;
    QWidget* smMeasurementContainer = nullptr;
    QWidget* measurementReadingContainer = nullptr;
    QWidget* detailContainer = nullptr;

    QFrame* borderWeightEstimator = nullptr;
    QFrame* borderGemstone = nullptr;
    QFrame* borderDictionary = nullptr;
    QFrame* borderReport = nullptr;
    QFrame* borderTutorial = nullptr;
    QFrame* borderContactUs = nullptr;
    QFrame* borderIdentify = nullptr;

    QAbstractButton* btnWeightEstimator = nullptr;
    QAbstractButton* btnGemstoneEstimator = nullptr;
    QAbstractButton* btnDictionary = nullptr;
    QAbstractButton* btnRecordList = nullptr;
    QAbstractButton* btnTutorial = nullptr;
    QAbstractButton* btnContactUs = nullptr;
    QAbstractButton* btnIdentify = nullptr;
    QAbstractButton* btnInformation = nullptr;
    // The options menu: typing measurements without the gauge, and the "Success" alert back.
    QAbstractButton* btnOptions = nullptr;
    QAction* actionManualEntry = nullptr;
    QAction* actionShowSuccessAlert = nullptr;

    // Child screens, created on first use and kept for the life of the home screen.
    SMDeviceStatusViewController* smDeviceStatusViewController();
    DictionaryFilterViewController* dictionaryViewFilterController();
    MeasurementsViewController* measurementsViewController();
    DictionaryDataViewController* dictionaryViewController();
    WeightMeasurementsViewController* weightMeasurementsViewController();
    GemstoneEstimatorViewController* gemstoneEstimatorViewController();
    ReportViewController* reportViewController();
    SMWeightEstimatorViewController* smWeightEstimatorViewController();
    SMGemstoneViewController* smGemstoneViewController();
    SideDictionaryMenuViewController* sideDictionaryMenuViewController();
    IdentifyMenuViewController* identifyMenuViewController();
    IdentifyViewController* identifyViewController();

    // The screens currently embedded in the detail, side-menu and top containers.
    QWidget* previousViewController() const { return m_previousViewController; }
    QWidget* previousSideMenuVC() const { return m_previousSideMenuVC; }
    QWidget* previousTopController() const { return m_previousTopController; }

private:
    void buildLayout();
    QAbstractButton* addNavigationEntry(class QHBoxLayout* bar, const QString& title,
                                        const QString& tip, int tag, QFrame** border);
    void showTopController(QWidget* screen);
    void showDetailController(QWidget* screen);
    void showSideMenuController(QWidget* screen);
    void hideAllBorders();
    void showTool(int tag);
    void routeToCurrentTool();
    // Hands a reading entered in the reading panel to the current tool.
    void enterMeasurement(DimensionType dimension, const QString& value);
    void wireScreens();
    void wireSettings();
    void addOptionsMenu(class QHBoxLayout* bar);
    void buildDictionaryScreens();
    void buildGemstoneScreens();
    void updateTabOrder();

    AppContext& m_context;
    int m_mode = 0;
    static constexpr int NoReadingReceiver = -1;
    // The tool whose screen receives the reading panel's Enter, or none.
    int m_readingReceiver = NoReadingReceiver;
    bool m_deviceConnectFlag = false;
    QWidget* m_previousViewController = nullptr;
    QWidget* m_previousSideMenuVC = nullptr;
    QWidget* m_previousTopController = nullptr;
    QWidget* m_navigationBar = nullptr;

    SMDeviceStatusViewController* m_smDeviceStatus = nullptr;
    DictionaryFilterViewController* m_dictionaryFilter = nullptr;
    MeasurementsViewController* m_measurements = nullptr;
    DictionaryDataViewController* m_dictionaryData = nullptr;
    WeightMeasurementsViewController* m_weightMeasurements = nullptr;
    GemstoneEstimatorViewController* m_gemstoneEstimator = nullptr;
    ReportViewController* m_report = nullptr;
    SMWeightEstimatorViewController* m_smWeightEstimator = nullptr;
    SMGemstoneViewController* m_smGemstone = nullptr;
    SideDictionaryMenuViewController* m_sideDictionaryMenu = nullptr;
    IdentifyMenuViewController* m_identifyMenu = nullptr;
    IdentifyViewController* m_identify = nullptr;
};
