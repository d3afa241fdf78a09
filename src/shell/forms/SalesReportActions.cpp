/*
 * Registers the sales report entries from a single table, kEntries, which pairs each id with a
 * plain function pointer that opens its screen. Both the id list and the handlers are derived from
 * that table, so adding a row adds both. Most rows instantiate openReportForm for a form type.
 * "aRel_Hist_Vendas" instead runs the customer-history form with its customer field disabled and
 * previews it at once.
 */
#include "shell/forms/SalesReportActions.h"

#include "sales/reports/forms/FrmAVVend.h"
#include "sales/reports/forms/FrmAnalCGR.h"
#include "sales/reports/forms/FrmCCad.h"
#include "sales/reports/forms/FrmCVdSecao.h"
#include "sales/reports/forms/FrmCVdcli.h"
#include "sales/reports/forms/FrmClipVend.h"
#include "sales/reports/forms/FrmHistCL.h"
#include "sales/reports/forms/FrmHistLv.h"
#include "sales/reports/forms/FrmListaEd.h"
#include "sales/reports/forms/FrmVdPais.h"
#include "sales/reports/forms/FrmCMargem.h"
#include "sales/reports/forms/FrmCRank.h"
#include "sales/reports/forms/FrmCRankcl.h"
#include "sales/reports/forms/FrmCRanked.h"
#include "sales/reports/forms/FrmCVdPer.h"
#include "sales/reports/forms/FrmCVdPg.h"
#include "sales/reports/forms/FrmCVdProd.h"
#include "core/widgets/LookupField.h"
#include "shell/forms/FrmPrincipal.h"

#include <functional>
#include <utility>

namespace zc::shell {

namespace {

template <typename Form>
void openReportForm(TFrmPrincipal& main) {
    Form form(main.context(), &main);
    form.exec();
}

// Every customer's history: the report previews at once, the criteria are never shown.
void allCustomersHistory(TFrmPrincipal& main) {
    sales::TFrmHistCL form(main.context(), &main);
    // EdtCF is disabled before the preview runs. The form is never exec'd and is destroyed when
    // this function returns.
    form.EdtCF->setEnabled(false);
    form.BtnVisClick();
}

using Opener = void (*)(TFrmPrincipal&);
// Each entry and the screen it opens.
const std::pair<const char*, Opener> kEntries[] = {
    {"aRel_AV_Produto", &openReportForm<sales::TFrmCVdProd>},
    {"aRel_AV_Periodo", &openReportForm<sales::TFrmCVdPer>},
    {"aRel_AV_Fpg", &openReportForm<sales::TFrmCVdPg>},
    {"aRel_Rk_Produtos", &openReportForm<sales::TFrmCRank>},
    {"aRel_Rk_Clientes", &openReportForm<sales::TFrmCRankcl>},
    {"aRel_Rk_Editora", &openReportForm<sales::TFrmCRanked>},
    {"aRel_Margem", &openReportForm<sales::TFrmCMargem>},
    {"aRel_Com_Vendas", &openReportForm<sales::TFrmAVVend>},
    {"aRel_AV_Cliente", &openReportForm<sales::TFrmCVdcli>},
    {"aRel_AV_Secao", &openReportForm<sales::TFrmCVdSecao>},
    {"aRel_AV_Pais", &openReportForm<sales::TFrmVdPais>},
    {"aRel_Hist_Produtos", &openReportForm<sales::TFrmHistLv>},
    {"aRel_Hist_Clientes", &openReportForm<sales::TFrmHistCL>},
    {"aRel_Hist_Vendas", &allCustomersHistory},
    {"aRel_Com_Clientes", &openReportForm<sales::TFrmClipVend>},
    {"aRel_AC_ListaEd", &openReportForm<sales::TFrmListaEd>},
    {"aRel_Cadastros", &openReportForm<sales::TFrmCCad>},
    {"aAVCgr", &openReportForm<sales::TFrmAnalCGR>},
};

}  // namespace

// The ids come out in the table's order, one per row.
QStringList SalesReportActionIds() {
    QStringList ids;
    for (const auto& [id, open] : kEntries) ids << QString::fromLatin1(id);
    return ids;
}

void RegisterSalesReportActions(TFrmPrincipal& main) {
    for (const auto& [id, open] : kEntries) {
        // The pointer is copied into a named variable because a structured binding cannot be
        // captured by a lambda under C++17. The lambda then keeps its own copy.
        const Opener o = open;
        main.setHandler(QString::fromLatin1(id), [&main, o] { o(main); });
    }
}

}  // namespace zc::shell
