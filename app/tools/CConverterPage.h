#pragma once
// What the currency and unit converters share: a page whose body is a list of rows, each
// converted from the selected one, with a calculator for the amount typed (entry "1.00" at
// first). While the page is open the numeric keypad input method is current and the list
// stops above its panel; a tap on the selected row opens the keypad page. The user's file
// is read when the page opens and written when it is destroyed, however it ends. For the
// window thread.

#include "CCalculator.h"
#include "CKeypadInput.h"
#include "CPage.h"
#include "CTouchList.h"

#include <string>

class CConverterPage : public CPage, protected IRowDrawer {
public:
    // Converts the entry into every row.
    virtual void Recompute() = 0;

    const CCalculator& Calculator() const { return m_calculator; }
    CTouchList& List() { return m_list; }

protected:
    explicit CConverterPage(UINT menu);

    // The list exists over the body: read the user's file and fill it.
    virtual void OnOpen() = 0;
    // The page is going: write the user's file.
    virtual void OnClose() = 0;
    // A tap chose `row` of the list (the row may be the one already selected).
    virtual void OnRowTapped(int row) = 0;

    // A typed character, through the hardware key map, into the calculator; then Recompute.
    void TypeCharacter(wchar_t c);
    // The keypad page over this one; its entry becomes ours.
    void OpenKeypad();
    // A row's amount right-aligned in `area`, or on the selected row the live entry in a box.
    void DrawAmount(HDC dc, const RECT& area, bool selected, const std::wstring& amount) const;
    // Done: the input panel goes down and the page ends.
    void EndWithDone();

    void SelectionChanged(int) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CCalculator m_calculator;
    CTouchList m_list;
    CKeypadInput m_keypad;

private:
    void OnInit() override;
};
