#include "orders/TextReceipt.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

namespace zc::orders {

TextReceipt::TextReceipt(core::AppContext& ctx, print::SinkFactory factory) : m_ctx(ctx), m_mini(std::move(factory)) {
    db::Query q(ctx.db(), QStringLiteral("SELECT largura, pagped FROM cfg WHERE nrohd = :nrohd AND filial = :filial"));
    q.bind(QStringLiteral(":nrohd"), ctx.session().machineKey()).bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    if (q.next()) {
        // A row without a width would make every layout negative; the usual receipt width stands in.
        if (q.toInt(QStringLiteral("largura")) > 0) Largura = q.toInt(QStringLiteral("largura"));
        PagPed = q.str(QStringLiteral("pagped")).trimmed();
    }
}

bool TextReceipt::AtivaMiniImpressora(core::Interaction* ui) {
    m_mini.Desativar();
    m_mini.Porta = m_ctx.session().vImpPed;
    m_mini.Modelo = print::ReceiptModelForBrand(m_ctx.session().vMiniImpPed);
    m_mini.Colunas = Largura;
    m_mini.LinhasEntreCupons = 5;
    m_mini.Ativar();
    if (!m_mini.Ativo()) {
        if (ui) ui->inform(QStringLiteral("Atenção"), kMsgAtivar);
        return false;
    }
    return true;
}

void TextReceipt::DefinePagina(int QtReg) {
    if (PagPed == u"2" && QtReg < 26) {
        QtLinhasPag = 33;
        LimLinhas = 28;
    } else {
        QtLinhasPag = 66;
        LimLinhas = 58;
    }
}

bool TextReceipt::ImprimePagMatricial(bool ProxPag) {
    if (ProxPag) {
        Lista << QString() << core::PadCenter(kContinua, Largura);
    }
    while (Lista.size() < QtLinhasPag) Lista << QString();
    // Every line ends with a line break, so trailing empty lines of the page are fed too.
    return m_mini.ImprimirTexto(Lista.join(u'\n') + u'\n');
}

QString TextReceipt::cupomText() const {
    QStringList lines = Cupom;
    if (Largura == 64) {
        // The original replaced the first line; prefixing keeps a caller's first line if it has text.
        if (lines.isEmpty()) lines << QString();
        lines[0] = QStringLiteral("<c>") + lines[0];
        lines << QStringLiteral("</c></corte_total>");
    } else if (Largura == 48) {
        lines << QStringLiteral("</corte_total>");
    }
    return lines.join(u'\n') + u'\n';
}

bool TextReceipt::ImprimeCupom() { return m_mini.ImprimirTexto(cupomText()); }

}  // namespace zc::orders
