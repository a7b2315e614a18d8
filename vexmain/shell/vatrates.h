#pragma once
// The VAT rates of issued invoices, set in "Nastavení programu" and kept in "\ProgramSeting"
// (local machine) as "SazbaDPH1" (reduced) and "SazbaDPH2" (standard), whole per cent; beside
// them the days from an invoice's issue to its due date, "SplatnostDni".

struct TVatRates {
    int Reduced = 12;
    int Standard = 21;
};

// The stored rates; a missing value, or one that is no whole number from 0 to 99, gives its default.
TVatRates ReadVatRates();
// Throws vx::registry::Error when the store refuses the write.
void WriteVatRates(const TVatRates& Rates);

// The days an issued invoice is due after its issue, 0 to 365; a missing or other value gives 14.
constexpr int DefaultDueDays = 14;
int ReadDueDays();
// Throws vx::registry::Error when the store refuses the write.
void WriteDueDays(int Days);
