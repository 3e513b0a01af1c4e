#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class HoverColouring;
class InternetProbe;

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
    static constexpr const char *kMakerName = "نرم افزار وجه";
    static constexpr const char *kMakerSiteKey = "app/makerSite";
    static constexpr const char *kDefaultMakerSite = "https://example.org/vajh";

    explicit StartWindow(AppContext &context, QWidget *parent = nullptr);

    QString agencyCode() const;
    InternetProbe *probe() const { return m_probe; }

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
};

} // namespace vajh
