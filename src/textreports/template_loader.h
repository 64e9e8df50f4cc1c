#pragma once
// FRMAUTOENT "AUTOENT": copies the department result templates of the
// application database (BIOENT, BONENT, ...) into the catalogue's result
// lines (TSDT of the data database), one department per button. Each copy
// replaces the department's lines in one transaction. No screen opens it.
#include "common/screens.h"

#include <QString>
#include <array>

class QPushButton;

namespace textreports {

struct DepartmentTemplate {
    const char *control;      // Command1 ...
    const char *caption;      // "BIOENT" ...
    const char *table;        // template table, or nullptr: the button does nothing
    const char *department;   // TEST_NAME written
};
const std::array<DepartmentTemplate, 10> &departmentTemplates();

struct TemplateLoad {
    enum Kind { Copied, Empty, Failed } kind = Failed;
    int lines = 0;
    QString error;
};

// Replaces the TSDT lines of `department` with the rows of template table
// `table`, numbered from 1 in the order read. An empty or unreadable
// template changes nothing; so does any refused statement.
TemplateLoad copyTemplate(const DepartmentTemplate &t);

} // namespace textreports

class FRMAUTOENT : public Screen {
    Q_OBJECT
public:
    FRMAUTOENT();
    void formActivate() override;

    // The click of the button of that template.
    void load(const textreports::DepartmentTemplate &t);

    std::array<QPushButton *, 10> buttons{};
};
