#pragma once
// FRMRPL "REPORT LIST": bills and saved reports found by reference number,
// bill number, patient name or mobile number. Enter on column 1 of a row
// reopens it in the screen of its kind; F9 deletes the report a row shows;
// "DELETE    DATA" deletes a bill with its saved results and notes.
#include "common/flex_grid.h"
#include "common/screens.h"
#include "textreports/report_list_aside.h"
#include "textreports/report_list_data.h"

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class FRMRPL : public Screen {
    Q_OBJECT
public:
    FRMRPL();
    bool isChildScreen() const override { return true; }
    void formLoad() override;
    void formActivate() override;

    // The ways out; the application shell sets them.
    static inline std::function<void()> showUtilities;
    static inline std::function<void()> showMainMenu;
    // Shows the descriptive report screen in place of FRMGN (tests).
    static inline std::function<void()> openDescriptive;

    // The searches of the four key boxes.
    void RPL();     // reference number
    void RPL_B();   // bill number
    void RPL2();    // name
    void RPL3();    // mobile number
    void reopen(int gridRow);   // Enter on column 1
    void ROWDEL(int gridRow);   // F9
    void deleteBill();          // "DELETE    DATA"
    void quit();                // QUIT
    void askToLeave();          // Esc: "DO WANT TO QUIT ", then QUIT

    // The listed row behind a grid row (a heading or empty row: nullptr).
    // Rows are appended while a search is still listing: a pointer holds
    // only until the event loop runs.
    const textreports::ListRow *listedRow(int gridRow) const;
    // A search shows its first rows at once and appends the older ones from
    // the event loop as they are read aside; true while some are still to
    // come.
    bool moreToList() const;
    // Whether the search's older days are still being read aside.
    bool readingAside() const { return m_listing && m_listing->reading(); }
    // The rows listed at once (the visible grid many times over), then at
    // each turn of the event loop.
    static constexpr int FIRST_ROWS = 2000;
    static constexpr int MORE_ROWS = 5000;

    QFrame *Frame1 = nullptr;
    QLabel *Label6 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr;
    QLineEdit *TXTKOT = nullptr;
    QLineEdit *TXTREF = nullptr;
    QLineEdit *TXTN = nullptr;
    QLineEdit *TXTMOB = nullptr;
    FlexGrid *MF3 = nullptr;
    QPushButton *Command1 = nullptr;   // QUIT
    QPushButton *Command2 = nullptr;   // DELETE    DATA

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildControls();
    void search(textreports::ListKey key, QLineEdit *box);
    // Empties the grid and lists `rows` in it (the grid grows past 999 rows).
    void show(std::vector<textreports::ListRow> &&rows);
    // Lists `rows` below the rows listed.
    void append(std::vector<textreports::ListRow> &&rows);
    void listMore();
    void goOnAfterPaint();
    bool onScreen() const;
    void stopListing();
    void gridKeyDown(int key, bool *handled);
    void gridKeyPress(int code, bool *handled);
    void editorKeyPress(int code, bool *handled);
    void repeatSearch();

    // The listed rows in the blocks the search handed over (a block is
    // appended whole, no row listed before it is moved), and the grid's
    // texts: a row number or a listed row's cell, made when the grid paints
    // or reads it. The heading row is the grid's own.
    class ListedRows : public FlexGridSource {
    public:
        // Hands the rows over to `to` and lists none.
        void release(std::vector<std::vector<textreports::ListRow>> &to);
        void append(std::vector<textreports::ListRow> &&rows);
        size_t size() const { return m_size; }
        const textreports::ListRow &operator[](size_t i) const;
        int rows() const override;
        QString text(int r, int c) const override;

    private:
        std::vector<std::vector<textreports::ListRow>> m_blocks;
        std::vector<size_t> m_starts;   // the index of each block's first row
        size_t m_size = 0;
    };
    std::shared_ptr<ListedRows> m_rows = std::make_shared<ListedRows>();   // grid row r is row r - 1
    textreports::ListKey m_lastKey = textreports::ListKey::Reference;
    QString m_lastText;
    bool m_searched = false;
    std::unique_ptr<textreports::ListReadAside> m_listing;   // the search still listing
    QTimer *m_more = nullptr;
    bool m_awaitingPaint = false;   // what follows new rows waits for their paint
    // An earlier listing, freed once the rows that replace it are painted.
    std::vector<std::vector<textreports::ListRow>> m_released;
    static constexpr int PAINT_WAIT_MS = 100;   // when no paint comes
    // How long a turn of the listing waits for the next rows read aside
    // before the event loop turns again.
    static constexpr int READ_WAIT_MS = 40;
    // How long the first rows are waited for before the wait is shown.
    static constexpr int SIGN_AFTER_MS = 100;
    textreports::ListSearch::Step firstRows(textreports::ListReadAside &search);
};
