#pragma once

#include "ui/start/internet_probe.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class HoverColouring;

// The text of the internet status strip: "On Line" in a green gradient, "Off Line" in red.
class InternetStatusText : public QWidget
{
    Q_OBJECT
public:
    explicit InternetStatusText(QWidget *parent = nullptr);
    void setOnline(bool online);
    QString text() const { return m_text; }
    bool isOnline() const { return m_online; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_online = false;
};

// The start window. It is the program's main window: it shows the internet status, takes
// the agency code and opens the main menu; it stays alive, hidden, for the whole run.
class StartWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm2"};
    // The objectNames of its widgets.
    struct Widgets
    {
        static constexpr QLatin1StringView kBackPanel{"BackPanel"};
        static constexpr QLatin1StringView kPicture{"Image1"};
        static constexpr QLatin1StringView kRoundedPanel{"RzPanel1"};
        static constexpr QLatin1StringView kNetworkIcon{"Image2"};
        static constexpr QLatin1StringView kStatusStrip{"StatusStrip"};
        static constexpr QLatin1StringView kStatusCaption{"StatusCaption"};
        static constexpr QLatin1StringView kInternetStatus{"InternetStatus"};
        static constexpr QLatin1StringView kSeparator{"Separator"};
        static constexpr QLatin1StringView kAgencyCode{"UserCode"};
        static constexpr QLatin1StringView kAgencyCodeCaption{"UserCodeCaption"};
        static constexpr QLatin1StringView kConfirm{"ConfirmButton"};
        static constexpr QLatin1StringView kExit{"ExitButton"};
        static constexpr QLatin1StringView kBottomStrip{"BottomStrip"};
        static constexpr QLatin1StringView kMakerLink{"CompanyLink"};
    };

    // A fixed dialog: a title bar with the minimise and close boxes, no maximise box, and a size
    // (set by the window) that no window manager may change.
    static constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                              | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

    static constexpr const char *kMakerName = "نرم افزار وجه";

    explicit StartWindow(AppContext &context, QWidget *parent = nullptr);

    QString agencyCode() const;
    InternetProbe *probe() const { return m_probe; }
    // How the internet probe asks, and how long it may take; tests and the snapshot verb replace the
    // system's before the window is first shown.
    void setProbeChecker(InternetProbe::Checker checker, int budgetMs = InternetProbe::kDefaultBudgetMs);

    // Restores the program's visible window if minimised and brings it to the front; a later copy
    // of the program asks for this.
    void bringToFront();

    // The confirm button (and Enter in the code field): checks the code and opens the main menu.
    void confirmAgencyCode();
    void exitProgram();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The latest the internet probe starts after the window is first shown.
    static constexpr int kProbeStartLatestMs = 250;
    void startProbe();
    AppContext &m_context;
    QLabel *m_picture = nullptr;
    InternetStatusText *m_internetStatus = nullptr;
    QLineEdit *m_agencyCodeBox = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_makerLink = nullptr;
    QWidget *m_backPanel = nullptr;
    HoverColouring *m_hover = nullptr;
    InternetProbe *m_probe = nullptr;
    InternetProbe::Checker m_probeChecker = InternetProbe::systemChecker();
    int m_probeBudgetMs = InternetProbe::kDefaultBudgetMs;
};

} // namespace vajh
