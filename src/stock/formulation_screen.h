#pragma once
// FRMNM "FROMULATION": which raw materials a number of units of a billable
// test consume. The product is chosen from the test list (wlist), its
// quantity and unit typed in the header, its lines kept in the formulation
// grid; F2 in the grid saves, F7 deletes a line.
#include "common/screens.h"
#include "stock/formulation_store.h"

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace stock {
class FormulationGrid;
}

class FRMNM : public Screen {
    Q_OBJECT
public:
    FRMNM();
    ~FRMNM() override;
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    void CLEAR_FIELDS();
    void CLEAR_FIELDS1();
    bool CHECK_FIELDS();
    void SAVE();
    // Loads the product of a product-list entry, or starts it.
    void loadProduct(const QString &entry);

    QLineEdit *TXTNAME = nullptr;
    QListWidget *wlist = nullptr;
    QLineEdit *TXTQTY = nullptr;
    QLineEdit *TXTUN = nullptr;
    QListWidget *LIST2 = nullptr;
    QLabel *lbltot = nullptr;
    stock::FormulationGrid *grid = nullptr;

    // The entry index matched last by any type-ahead of the screen.
    int I1 = 0;
    // Enter in the empty product box has shown the list once.
    bool EMPTY_ENTER_SEEN = false;
    // The product the grid's lines belong to (loaded or started from wlist).
    QString product;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void showFormulation(const stock::Formulation &f);
    bool productKey(int key, const QString &text);
    // The product's formulation as the screen read it (none: it had none).
    std::optional<stock::Formulation> m_read;
    bool unitKey(int key, const QString &text);
    void productEnter();
};
