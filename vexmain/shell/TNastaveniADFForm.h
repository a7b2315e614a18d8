#pragma once
// Column widths of the address book's list (ListView1), under "\ADFFormSeting" (current user).

#include <vector>

class TNastaveniADFForm {
public:
    TNastaveniADFForm() = default;
    // One width per column of the list; stored widths replace them.
    void Load(std::vector<int>& ColumnWidths);
    void Save(const std::vector<int>& ColumnWidths);
};
