#pragma once
// The VAT rates of issued invoices, set in "Nastavení programu" and kept in "\ProgramSeting"
// (local machine) as "SazbaDPH1" (reduced) and "SazbaDPH2" (standard), whole per cent.

struct TVatRates {
    int Reduced = 12;
    int Standard = 21;
};

// The stored rates; a missing value, or one that is no whole number from 0 to 99, gives its default.
TVatRates ReadVatRates();
// Throws vx::registry::Error when the store refuses the write.
void WriteVatRates(const TVatRates& Rates);
