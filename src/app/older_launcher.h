#pragma once
// The older launcher Form1: the catalogue's tests; a chosen test opens in the
// screen that reports it.
#include "app/utilities_list.h"

class Form1 : public LauncherList {
    Q_OBJECT
public:
    Form1();
    void formLoad() override;
    void formActivate() override;

protected:
    void chooseEntry(int index, ChoiceVia via) override;
    void unmatchedKey() override;

private:
    void openTarget(const QString &name);
};
