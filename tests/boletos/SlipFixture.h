#pragma once
// The order-save database plus what slips need: a company with a valid CNPJ, two Bradesco accounts
// of the branch, and a sale of three slip instalments saved through the order save.

#include "SaveFixture.h"
#include "boletos/SlipAccount.h"

namespace zc::test {

class SlipTest : public SaveTest {
protected:
    void SetUp() override;
    // Saves a sale to customer 000100 of 80.00 in three slips of 30, 25 and 25; returns its number.
    int saveSlipSale();
    boletos::SlipAccount account(const QString& codigo);
    // Slip columns of the receivables of an order, "compl|nrobanco|ndocto|banco|baixa" per row.
    QStringList slipColumns(int nped);
};

}  // namespace zc::test
