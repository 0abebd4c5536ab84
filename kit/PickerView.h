#pragma once

// PickerView: a list picker of one or more spinning columns ("components").
//
//   categoryPicker->setDataSource(this);   // both held weakly: the screen outlives the picker
//   categoryPicker->setDelegate(this);
//
// The picker asks its data source for the number of components and rows when first asked
// for them and again on reloadAllComponents(); it asks the delegate for a row's title when
// it draws it. Every component starts at row 0.
//
// selectRow() is the program's and calls nothing. settleOnRow() is a person spinning a
// column and letting it come to rest on a row: it selects the row and calls the delegate's
// didSelectRow (even when it comes back to the row it left, as on the platform).

#include "kit/Animated.h"
#include "kit/View.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView& picker) = 0;
    virtual int numberOfRows(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView&, int /*row*/, int /*component*/) { return std::nullopt; }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
public:
    // The platform's picker is 216 points high, as wide as the phone.
    explicit PickerView(Rect frame = Rect(0, 0, 375, 216));

    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);

    int numberOfComponents() const;
    int numberOfRows(int component) const;
    // The title the delegate gives; none without a delegate or a title.
    std::optional<std::string> title(int row, int component) const;

    // The selected row of `component`; -1 when the component has no rows or does not exist.
    int selectedRow(int component) const;
    // The program's selection: clamped to the rows there are; calls nothing.
    void selectRow(int row, int component, Animated animated);

    // Asks the data source again; selections beyond the new row counts are clamped.
    void reloadAllComponents();

    // A person settles `component` on `row`. Refused (false) when the row does not exist or
    // the picker cannot be touched.
    bool settleOnRow(int row, int component);

private:
    void loadIfNeeded() const;

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    mutable bool m_loaded = false;
    mutable std::vector<int> m_rowCounts;
    mutable std::vector<int> m_selected;
};

}
