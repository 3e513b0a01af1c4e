#pragma once

#include "ui/register_window.h"

namespace vajh {

// The credit source register. Every showing writes the twenty fixed sources into list_manb
// anew; the clerk browses, filters, sorts and prints them, and adds, edits or deletes a source only
// after typing the register's access code, asked anew for each of those actions.
class CreditSourceRegister : public RegisterWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"Tform3"};
    // The objectNames of its entry boxes; the rest are every register's (RegisterWindow::Widgets).
    struct Widgets : RegisterWindow::Widgets
    {
        static constexpr QLatin1StringView kCode{"DBEdit8"};
        static constexpr QLatin1StringView kTitle{"DBEdit9"};
    };

    explicit CreditSourceRegister(AppContext &context, QWidget *parent = nullptr);

    // The refill: list_manb emptied and the fixed sources written in their order; first row current.
    void refillSources();

protected:
    void showSteps() override;
    bool beforeNew() override { return accessGranted(); }
    bool beforeEdit() override { return accessGranted(); }
    bool beforeDelete() override { return accessGranted(); }
    QString requiredValuesMessage(const QVariantMap &values) const override;
    QString duplicateMessage() const override;
    void previewReport(const QString &title, const QString &date) override;
    void afterBrowseLayout() override;

private:
    // Asks for the access code; a wrong, empty or cancelled answer is told to the clerk and refuses.
    bool accessGranted();
};

} // namespace vajh
