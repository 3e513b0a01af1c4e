/*
 * A register window for tests, built over one of two tables chosen by a flag: describe() fills the
 * Description handed to RegisterWindow's constructor, and the overrides answer the checks and
 * messages a real register supplies. Tests read the public fields to see what the window did:
 * previews counts previewReport calls and keeps the last title and date, and refuseNext makes the
 * next beforeNew refuse once.
 */
#pragma once

#include "ui/register_window.h"

#include <utility>

namespace vajh::test {

// A register over list_manb (whole-number key, quoted key condition) or list_tarh (text key, contains
// pattern), with the checks and messages a real register supplies.
class TestRegister : public RegisterWindow
{
public:
    // The exact texts the overrides return, so a test can compare a shown message against them.
    static constexpr const char *kMissing = "missing";
    static constexpr const char *kDuplicate = "duplicate";

    static Description describe(bool textKey)
    {
        Description d;
        d.name = QStringLiteral("TestRegister");
        d.heading = QStringLiteral("Test");
        d.updateCriteria = Dataset::UpdateCriteria::KeyOnly;
        d.cancelCaption = QStringLiteral("Esc");
        if (textKey) {
            d.table = QStringLiteral("list_tarh");
            d.columns = {QStringLiteral("ID"), QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh")};
            d.keyField = QStringLiteral("cod_tarh");
            d.titleField = QStringLiteral("onvan_tarh");
            d.initialSort = QStringLiteral("cod_tarh");
            // The text key is filtered by containment; the whole-number key below is filtered by
            // equality, while both titles use containment.
            d.filterRows = {{Widgets::kKeyFilter, QString(), d.keyField, FilterPanel::contains(QStringLiteral(" like  "))},
                            {Widgets::kTitleFilter, QString(), d.titleField, FilterPanel::contains()}};
        } else {
            d.table = QStringLiteral("list_manb");
            d.columns = {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb")};
            d.keyField = QStringLiteral("Cod_manb");
            d.titleField = QStringLiteral("onvan_manb");
            d.initialSort = QStringLiteral("Cod_manb");
            d.filterRows = {{Widgets::kKeyFilter, QString(), d.keyField, FilterPanel::equals(QStringLiteral(" ="))},
                            {Widgets::kTitleFilter, QString(), d.titleField, FilterPanel::contains(QStringLiteral("  like "))}};
        }
        d.entryBoxes = {{QStringLiteral("DBEdit8"), d.keyField, QStringLiteral("key")},
                        {QStringLiteral("DBEdit9"), d.titleField, QStringLiteral("title")}};
        d.gridColumns = {{d.keyField, QStringLiteral("key"), 90}, {d.titleField, QStringLiteral("title"), 300}};
        d.sortEntries = {{QStringLiteral("by key"), d.keyField}, {}, {QStringLiteral("by title"), d.titleField}};
        return d;
    }

    // describe() runs before the base constructor, so RegisterWindow receives a complete
    // Description.
    TestRegister(AppContext &context, bool textKey) : RegisterWindow(context, describe(textKey)) {}

    int previews = 0;
    QString previewTitle;
    QString previewDate;
    bool refuseNext = false;

protected:
    // std::exchange returns the old flag and clears it, so a set flag refuses exactly one call:
    // true gives false and resets, and the next call returns true again.
    bool beforeNew() override { return !std::exchange(refuseNext, false); }
    QString requiredValuesMessage(const QVariantMap &values) const override
    {
        const QVariant key = values.value(description().keyField);
        // A key counts as missing when null, empty as text, or an int of zero or less: key 0 or -3
        // gives "missing", and so does an empty title with any key.
        const bool keyMissing = key.isNull() || key.toString().isEmpty() || (key.typeId() == QMetaType::Int && key.toInt() <= 0);
        return keyMissing || values.value(description().titleField).toString().isEmpty() ? QString::fromLatin1(kMissing)
                                                                                         : QString();
    }
    QString duplicateMessage() const override { return QString::fromLatin1(kDuplicate); }
    void previewReport(const QString &title, const QString &date) override
    {
        ++previews;
        previewTitle = title;
        previewDate = date;
    }
};

} // namespace vajh::test
