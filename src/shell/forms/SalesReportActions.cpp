#include "shell/forms/SalesReportActions.h"

#include "sales/reports/forms/FrmAVVend.h"
#include "sales/reports/forms/FrmCMargem.h"
#include "sales/reports/forms/FrmCRank.h"
#include "sales/reports/forms/FrmCRankcl.h"
#include "sales/reports/forms/FrmCRanked.h"
#include "sales/reports/forms/FrmCVdPer.h"
#include "sales/reports/forms/FrmCVdPg.h"
#include "sales/reports/forms/FrmCVdProd.h"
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
};

}  // namespace

QStringList SalesReportActionIds() {
    QStringList ids;
    for (const auto& [id, open] : kEntries) ids << QString::fromLatin1(id);
    return ids;
}

void RegisterSalesReportActions(TFrmPrincipal& main) {
    for (const auto& [id, open] : kEntries) {
        const Opener o = open;
        main.setHandler(QString::fromLatin1(id), [&main, o] { o(main); });
    }
}

}  // namespace zc::shell
