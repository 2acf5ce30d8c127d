#pragma once

#include "core/base/DimensionType.h"
#include "core/report/Record.h"

#include <QHash>
#include <QWidget>

class AppContext;
class DictionaryDetail;
class DictionaryFilterBar;
class GemstoneEstimatorDetail;
class IdentifyInputs;
class IdentifyDetail;
class ReadingPanel;
class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class ReportScreen;
class GaugeStatusPanel;
class GemstoneEstimatorInputs;
class WeightEstimatorInputs;
class DictionarySideMenu;
class WeightEstimatorDetail;
class StoneSearchBar;
class StonesDetail;
class StonesSideMenu;
struct Stone;

// Content of the main window. Owns one instance of every tool screen, each built when first
// used, places them in four containers, switches between the tools, opens the Tutorial, Contact and
// Information pages, and enables the tools according to whether the gauge is connected.
class HomeScreen : public QWidget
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
        Identify = 6,
        Stones = 7
    };

    explicit HomeScreen(AppContext& context, QWidget* parent = nullptr);

    // Navigation entry of the given tag (0..7); any other tag only writes "No Item selected".
    void openTool(int tag);
    void showInformation();
    // Applies the enabling rules for the current tool and the gauge's state.
    void enableViews();
    // The screen the reading panel's Enter goes to; none outside the measuring tools.
    QWidget* measurementReceiver();

    int mode() const { return m_mode; }
    bool deviceConnectFlag() const { return m_deviceConnectFlag; }

    // Child screens, created on first use and kept for the life of the home screen.
    GaugeStatusPanel* gaugeStatusPanel();
    DictionaryFilterBar* dictionaryFilterBar();
    ReadingPanel* readingPanel();
    DictionaryDetail* dictionaryDetail();
    WeightEstimatorDetail* weightEstimatorDetail();
    GemstoneEstimatorDetail* gemstoneEstimatorDetail();
    ReportScreen* reportScreen();
    WeightEstimatorInputs* weightEstimatorInputs();
    GemstoneEstimatorInputs* gemstoneEstimatorInputs();
    DictionarySideMenu* dictionarySideMenu();
    IdentifyInputs* identifyInputs();
    IdentifyDetail* identifyDetail();
    StoneSearchBar* stoneSearchBar();
    StonesSideMenu* stonesSideMenu();
    StonesDetail* stonesDetail();

    // The screens currently embedded in the detail, side-menu and top containers.
    QWidget* currentDetail() const { return m_currentDetail; }
    QWidget* currentSideMenu() const { return m_currentSideMenu; }
    QWidget* currentTopScreen() const { return m_currentTopScreen; }
    // Above the detail area while the tool on screen waits for the gauge: what to do first.
    QLabel* gaugeHint() const { return m_gaugeHint; }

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
    void wireReportScreen();
    void wireSettings();
    void addOptionsMenu(class QHBoxLayout* bar);
    // Asks for the largest file kept with a stone; the answer goes to the settings and the
    // register.
    void askAttachmentLimit();
    void buildDictionaryScreens();
    void buildGemstoneScreens();
    void buildStonesScreens();
    // A stone a tool put into the report enters the register, on the register's worker; the
    // record gets its number when it has entered, and the user hears when it could not.
    void enterStone(Stone stone, const RecordPtr& record);
    void wireRegister();
    void addSelectedStonesToReport();
    void addStonesToReport(const QList<Stone>& stones);
    void updateTabOrder();

    AppContext& m_context;
    int m_mode = 0;
    static constexpr int NoReadingReceiver = -1;
    // The tool whose screen receives the reading panel's Enter, or none.
    int m_readingReceiver = NoReadingReceiver;
    bool m_deviceConnectFlag = false;
    QWidget* m_currentDetail = nullptr;
    QWidget* m_currentSideMenu = nullptr;
    QWidget* m_currentTopScreen = nullptr;
    QWidget* m_navigationBar = nullptr;

    // The screen's own widgets; tests find them by object name.
    QWidget* m_statusContainer = nullptr;
    QWidget* m_sideMenuContainer = nullptr;
    QWidget* m_readingContainer = nullptr;
    QWidget* m_detailContainer = nullptr;
    QLabel* m_gaugeHint = nullptr;

    QFrame* m_borderWeightEstimator = nullptr;
    QFrame* m_borderGemstone = nullptr;
    QFrame* m_borderDictionary = nullptr;
    QFrame* m_borderReport = nullptr;
    QFrame* m_borderTutorial = nullptr;
    QFrame* m_borderContactUs = nullptr;
    QFrame* m_borderIdentify = nullptr;
    QFrame* m_borderStones = nullptr;

    QAbstractButton* m_btnWeightEstimator = nullptr;
    QAbstractButton* m_btnGemstoneEstimator = nullptr;
    QAbstractButton* m_btnDictionary = nullptr;
    QAbstractButton* m_btnRecordList = nullptr;
    QAbstractButton* m_btnTutorial = nullptr;
    QAbstractButton* m_btnContactUs = nullptr;
    QAbstractButton* m_btnIdentify = nullptr;
    QAbstractButton* m_btnStones = nullptr;
    QAbstractButton* m_btnInformation = nullptr;
    // The options menu: typing measurements without the gauge, and the "Success" alert back.
    QAbstractButton* m_btnOptions = nullptr;
    QAction* m_actionManualEntry = nullptr;
    QAction* m_actionShowSuccessAlert = nullptr;

    GaugeStatusPanel* m_gaugeStatus = nullptr;
    DictionaryFilterBar* m_dictionaryFilterBar = nullptr;
    ReadingPanel* m_readingPanel = nullptr;
    DictionaryDetail* m_dictionaryDetail = nullptr;
    WeightEstimatorDetail* m_weightDetail = nullptr;
    GemstoneEstimatorDetail* m_gemstoneDetail = nullptr;
    ReportScreen* m_report = nullptr;
    WeightEstimatorInputs* m_weightInputs = nullptr;
    GemstoneEstimatorInputs* m_gemstoneInputs = nullptr;
    DictionarySideMenu* m_dictionarySideMenu = nullptr;
    IdentifyInputs* m_identifyInputs = nullptr;
    IdentifyDetail* m_identify = nullptr;
    StoneSearchBar* m_stoneSearchBar = nullptr;
    StonesSideMenu* m_stonesSideMenu = nullptr;
    StonesDetail* m_stonesDetail = nullptr;
    // Stones on their way into the register, by request, with the record that waits for the
    // number.
    QHash<quint64, RecordPtr> m_entering;
};
