#pragma once

#include "ui/register_window.h"
#include "ui/registers/source_picker.h"

class QPushButton;

namespace vajh {

class PickerWindow;

// The project register. Keeps list_tarh, each project a number and title under one credit
// source whose code and title are copied into the row by the source picker; a number is unique
// within its source. F1 in the source box picks the source, F1 in the number box reuses the number
// and title of a project registered under another source.
class ProjectRegister : public RegisterWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"Tform6"};
    // The objectNames of its entry boxes and picker buttons; the rest are every register's.
    struct Widgets : RegisterWindow::Widgets
    {
        static constexpr QLatin1StringView kNumber{"DBEdit8"};
        static constexpr QLatin1StringView kTitle{"DBEdit9"};
        static constexpr QLatin1StringView kSource{"DBEdit1"};
        static constexpr QLatin1StringView kPickProject{"BitBtn2"}; // beside the number box
        static constexpr QLatin1StringView kPickSource{"BitBtn16"}; // beside the source box
    };

    explicit ProjectRegister(AppContext &context, QWidget *parent = nullptr);

    // The source from the source picker (F1 in the source box).
    void pickSource();
    // The number and title of a project registered under another source (F1 in the number box).
    void pickExistingProject();
    // F1: the picker of the focused box; nothing elsewhere.
    void pickForFocusedBox();

    QLineEdit *sourceBox() const { return entryBox(2); } // DBEdit1, set only by the picker

protected:
    void showSteps() override;
    bool beforeEdit() override;
    QString requiredValuesMessage(const QVariantMap &values) const override;
    QString duplicateFilter(const QVariantMap &values) const override;
    QString duplicateMessage() const override;
    bool editChangesKey(const QVariant &key, const QVariantMap &values) const override;
    void afterDuplicateAppend(const QVariantMap &values) override;
    void previewReport(const QString &title, const QString &date) override;
    void afterCancel() override;

private:
    // Shows a picker with the entry panel hidden; `resume` runs when the picker closes, told
    // whether a row was accepted, and writes the choice.
    void runPicker(PickerWindow *picker, const std::function<void(bool accepted)> &resume);
    // The chosen source's code and title into the record.
    void writeSource(const SourcePicker::Choice &source);

    // The source code of the row when editing began: a changed source is checked like a changed number.
    QVariant m_editStartSource;
    QPushButton *m_pickProjectButton = nullptr;
    QPushButton *m_pickSourceButton = nullptr;
};

} // namespace vajh
