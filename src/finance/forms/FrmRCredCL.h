#pragma once
// The two printouts of the credit control: the list of credits ("Créditos de Clientes") and the
// detailed credits of one customer with the receivables they were committed to.

#include "core/forms/FrmModRel.h"

namespace zc::finance {

class TFrmRCredCLBase : public core::TFrmModRel {
public:
    using core::TFrmModRel::TFrmModRel;
    void writePdf(const QString& path);
};

class TFrmRCredCL : public TFrmRCredCLBase {
public:
    explicit TFrmRCredCL(core::AppContext& ctx);
    void setCredits(report::RowSet rows, const QString& title);
};

class TFrmRCredCL2 : public TFrmRCredCLBase {
public:
    explicit TFrmRCredCL2(core::AppContext& ctx);
    // Every credit of the customer with its entry, grouped by invoice and order.
    void setCustomer(const QString& code, const QString& name, const QString& title);
};

}  // namespace zc::finance
