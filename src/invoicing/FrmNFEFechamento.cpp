// Payment and billing, transport and the additional information of the note built by CriarXML, and
// the complementary-information texts of NF-e and NFC-e.
#include "invoicing/FrmNFEBuild.h"

#include "core/AppContext.h"
#include "core/IssueChecks.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <algorithm>

namespace zc::invoicing {

namespace {

// Builds the message thrown when a payment method has no usable NF-e code. The offending code is
// appended after the fixed text, and a carriage return separates the text's two sentences.
QString erroFormaPagamento(const QString& tipo)
{
    return QStringLiteral("Erro ao criar o XML da Nota Fiscal\rErro no cadastro da forma de pagamento: ") + tipo;
}

// The NF-e payment code of a method; false when it is none of the layout's codes.
bool codigoPagamento(const QString& tpag, TfscFormaPagamento& out)
{
    // Blank or whitespace-only text fails here, so StrToFormaPagamento only ever receives trimmed,
    // non-empty text.
    if (tpag.trimmed().isEmpty()) return false;
    bool ok = false;
    // out is assigned even when ok comes back false, so callers must check the return value before
    // using out.
    out = StrToFormaPagamento(ok, tpag.trimmed());
    return ok;
}

// Completes a payment entry from its method record. It must be called after tPag is set, because
// the card branch tests tPag.
void cartao(TpagCollectionItem& p, const FpgNFe& f)
{
    // Only credit and debit card entries get the not-integrated flag and a brand. A TBAND value
    // that does not parse leaves tBand as it was.
    if (p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito) {
        p.tpIntegra = tiPagNaoIntegrado;
        bool ok = false;
        const TfscBandeiraCartao b = StrToBandeiraCartao(ok, f.TBAND);
        if (ok) p.tBand = b;
    }
    // The acquirer CNPJ is copied for every entry whose method record has one, whatever the
    // payment type.
    if (!f.CNPJ_CREDENCIADORA.isEmpty()) p.CNPJ = f.CNPJ_CREDENCIADORA;
}

// Every money value in the complementary text passes through here, formatted with two decimals by
// Money::toDisplay.
QString numeroBr(Money v) { return v.toDisplay(2); }

}  // namespace

// Each path adds at least one pag entry and returns. The cases are checked in order: an operation
// outside the set, several methods (OU) with payment lines, a term method, and finally a single
// cash-type method.
void TFrmNFE::montarPagamento(Build& b)
{
    b.passo = QStringLiteral("Faturamento");
    const CriarXMLArgs& a = b.args;
    TNFe& nfe = b.nota->NFe;
    const Money totalNF = b.pedido.AuxCtr->TOTALNF;
    // An operation outside "2ILN" gets one no-payment entry of zero value; ide.indPag and the
    // billing group are left untouched.
    if (!BuildOpIn(a.Op, "2ILN")) {
        TpagCollectionItem& p = nfe.pag.Add();
        p.tPag = fpSemPagamento;
        p.vPag = Money();
        return;
    }
    core::AxPgto* ax = b.pedido.AxPgto;
    // aberto is true only when the order has payment lines, and every later dereference of ax is
    // guarded by it.
    const bool aberto = ax && !ax->isEmpty();
    Money soma;
    if (aberto) {
        const QDate hoje = m_ctx.clock().pegaData();
        for (core::AxPgtoRow& r : *ax) {
            // Past dates are moved to today before the sort, so an overdue instalment sorts
            // together with today's ones.
            if (r.DATA.isValid() && r.DATA < hoje) r.DATA = hoje;
            // soma is the unrounded sum of the lines. It is compared with the note total below to
            // decide whether the lines are used at all.
            soma += r.VALOR;
        }
        // The sort is stable, so lines with the same date keep their typed order, and the
        // duplicate numbers below follow that order.
        std::stable_sort(ax->begin(), ax->end(),
                         [](const core::AxPgtoRow& x, const core::AxPgtoRow& y) { return x.DATA < y.DATA; });
    }
    const QString fpg = a.FPG.trimmed();
    TIde& ide = nfe.Ide;
    // OU sets "other", the four listed codes set "term", and any other code, including an empty
    // one, sets "cash".
    if (fpg == QLatin1String("OU")) ide.indPag = ipOutras;
    else if (fpg == QLatin1String("DC") || fpg == QLatin1String("RR") || fpg == QLatin1String("BR") ||
             fpg == QLatin1String("BS"))
        ide.indPag = ipPrazo;
    else ide.indPag = ipVista;
    // The method name is only read when b.ft is set; otherwise xPag is never written.
    const QString xPagFt = b.ft ? LerFpg(m_ctx.db(), fpg).NOME : QString();

    // With several methods, each line becomes its own pag entry, but only when the lines add up
    // exactly to the note total.
    if (aberto && fpg == QLatin1String("OU")) {
        // If the lines do not match the total, the whole total is declared as one cash entry
        // instead of a partial split.
        if (totalNF != soma) {
            TpagCollectionItem& p = nfe.pag.Add();
            p.tPag = fpDinheiro;
            p.vPag = totalNF.rounded(2);
            if (b.ft) p.xPag = QStringLiteral("DINHEIRO");
            return;
        }
        for (const core::AxPgtoRow& r : *ax) {
            const FpgNFe f = LerFpg(m_ctx.db(), r.TIPO);
            TfscFormaPagamento codigo{};
            // A line of type SN is written as "other" without looking up its method code. Any
            // other line whose method has no valid code aborts the build, naming that line's type.
            if (r.TIPO == QLatin1String("SN")) codigo = fpOutro;
            else if (!codigoPagamento(f.TPAG, codigo)) throw BuildError(erroFormaPagamento(r.TIPO));
            TpagCollectionItem& p = nfe.pag.Add();
            p.tPag = codigo;
            p.vPag = r.VALOR.rounded(2);
            if (b.ft) p.xPag = f.NOME;
            cartao(p, f);
        }
        return;
    }
    // A term payment is one entry for the whole total. Its type depends on the lines matching the
    // total and on the company's NFE_BR_DP flag.
    if (ide.indPag == ipPrazo) {
        TpagCollectionItem& p = nfe.pag.Add();
        p.vPag = totalNF.rounded(2);
        if (b.ft) p.xPag = xPagFt;
        // Without lines, or with lines that do not add up, the entry is a bank slip and no billing
        // group is written.
        if (!aberto || totalNF != soma) {
            p.tPag = fpBoletoBancario;
            return;
        }
        p.tPag = m_empr.NFE_BR_DP ? fpDuplicataMercantil : fpBoletoBancario;
        if (m_empr.NFE_BR_DP) {
            TCobr& c = nfe.Cobr;
            // The invoice number is the note number. No discount is applied, so the original and
            // net values are both the rounded total.
            c.Fat.nFat = QString::number(a.NF);
            c.Fat.vOrig = totalNF.rounded(2);
            c.Fat.vDesc = Money();
            c.Fat.vLiq = totalNF.rounded(2);
            int n = 0;
            for (int i = 0; i < ax->size(); ++i) {
                const core::AxPgtoRow& r = (*ax)[i];
                // Only a first line whose NDOCTO equals kParcelaUnica is skipped; a later line
                // with that value is still listed.
                if (i == 0 && r.NDOCTO == core::kParcelaUnica()) continue;
                TDupCollectionItem& d = c.Dup.Add();
                // n counts only written duplicates, so numbering stays contiguous after a skip.
                // For example, lines [kParcelaUnica, A, B] give "001" and "002", and a twelfth
                // duplicate is "012".
                d.nDup = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
                // The due date is set at midnight of the line's date.
                d.dVenc = QDateTime(r.DATA, QTime());
                d.vDup = r.VALOR.rounded(2);
            }
        }
        return;
    }
    // Cash-type methods, or several methods without payment lines.
    const FpgNFe f = LerFpg(m_ctx.db(), fpg);
    TfscFormaPagamento codigo{};
    // OU only gets this far when the order has no payment lines, and it is then declared as cash.
    if (fpg == QLatin1String("OU")) codigo = fpDinheiro;
    else if (!codigoPagamento(f.TPAG, codigo))
        throw BuildError(erroFormaPagamento(aberto ? ax->first().TIPO : fpg));
    TpagCollectionItem& p = nfe.pag.Add();
    p.tPag = codigo;
    cartao(p, f);
    // For "other" the not-integrated flag is set here, because cartao sets it only for cards.
    if (codigo == fpOutro) p.tpIntegra = tiPagNaoIntegrado;
    p.vPag = totalNF.rounded(2);
    // For R$ with no NSite and with lines, the first line's value is declared paid and any excess
    // becomes change. Total 95.00 with a first line of 100.00 gives vPag 100.00 and vTroco 5.00; a
    // first line of 90.00 gives vPag 90.00 and no change.
    if (fpg == QLatin1String("R$") && a.NSite == 0 && aberto) {
        p.vPag = ax->first().VALOR.rounded(2);
        if (totalNF < p.vPag) nfe.pag.vTroco = p.vPag - totalNF.rounded(2);
    }
    // In this case xPag is the name of the FPG method, not of any line.
    if (b.ft) p.xPag = xPagFt;
}

void TFrmNFE::montarTransporte(Build& b)
{
    b.passo = QStringLiteral("Transportadora");
    const CriarXMLArgs& a = b.args;
    TTransp& t = b.nota->NFe.Transp;
    // An NFC-e only states that there is no freight; no carrier or volume is written.
    if (b.nfce) {
        t.modFrete = mfSemFrete;
        return;
    }
    const QString f = a.FreteCta.trimmed();
    // FreteCta 1, 2 and 3 select the issuer, recipient and third-party accounts. Any other text,
    // including an empty one, means no freight.
    t.modFrete = f == QLatin1String("1")   ? mfContaEmitente
                 : f == QLatin1String("2") ? mfContaDestinatario
                 : f == QLatin1String("3") ? mfContaTerceiros
                                           : mfSemFrete;
    // Returning here also skips the volume, even when Especie is filled.
    if (a.Transportadora.trimmed().isEmpty()) return;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nome, cgc, endereco, bairro, cidade, estado, inscr FROM transp "
                                           "WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), a.Transportadora.trimmed()).exec();
    // An unknown carrier code leaves Transporta empty but still goes on to the volume.
    if (q.next()) {
        TTransporta& r = t.Transporta;
        // The name is cut to 60 characters. Every other field is set only when its column is
        // non-blank.
        r.xNome = q.str(QStringLiteral("nome")).left(60);
        // CNPJ/CPF and IE keep only their digits; a value with no digits leaves the field unset.
        const QString cgc = core::DigitsOnly(q.str(QStringLiteral("cgc")));
        if (!cgc.isEmpty()) r.CNPJCPF = cgc;
        const QString ender = q.str(QStringLiteral("endereco")).trimmed();
        // The neighbourhood is added only when there is an address; a blank bairro leaves a
        // trailing space.
        if (!ender.isEmpty()) r.xEnder = ender + QLatin1Char(' ') + q.str(QStringLiteral("bairro")).trimmed();
        if (!q.str(QStringLiteral("cidade")).trimmed().isEmpty()) r.xMun = q.str(QStringLiteral("cidade")).trimmed();
        if (!q.str(QStringLiteral("estado")).trimmed().isEmpty()) r.UF = q.str(QStringLiteral("estado")).trimmed();
        const QString ie = core::DigitsOnly(q.str(QStringLiteral("inscr")));
        if (!ie.isEmpty()) r.IE = ie;
    }
    // A volume is written only when a species is given, and its quantity is QtCompl as passed.
    if (a.Especie.trimmed().isEmpty()) return;
    TVolCollectionItem& v = t.Vol.Add();
    v.esp = a.Especie.trimmed();
    v.qVol = a.QtCompl;
    // Weights typed with a comma or a point; one that is no number is left out.
    const auto peso = [](const QString& s, double& out) {
        bool ok = false;
        // s is copied because replace changes the string. "12,5" and "12.5" both give 12.5, and
        // "abc" leaves the weight unchanged.
        const double d = QString(s).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) out = d;
    };
    peso(a.Peso, v.pesoB);
    peso(a.PLiq, v.pesoL);
}

void TFrmNFE::montarInfAdic(Build& b)
{
    b.passo = QStringLiteral("Informações adicionais");
    const CriarXMLArgs& a = b.args;
    TInfAdic& inf = b.nota->NFe.InfAdic;
    // An NFC-e carries only the OBSNFCe text, built from the seller and the order number.
    if (b.nfce) {
        inf.infCpl = OBSNFCe(a.Vendedor, a.Nped);
        return;
    }
    // A non-blank ObsFisco replaces the whole complementary text, and infCpl stays unset.
    if (!a.ObsFisco.trimmed().isEmpty()) {
        inf.infAdFisco = a.ObsFisco;
        return;
    }
    OBSNFeArgs o;
    o.vcf = a.ClienteFornecedor;
    o.op = a.Op;
    o.vVendedor = a.Vendedor;
    o.vFPGRed = a.FPGRed;
    o.FPG = a.FPG;
    o.NPedCli = a.NPedCli;
    o.vObsNF = a.ObsNF;
    o.Rastreamento = a.Rastreamento;
    o.vEntrega = a.vEntrega;
    o.vNSite = a.NSite;
    o.vNPed = a.Nped;
    // These four values are sums that montarImpostos adds into b, so they are only complete once
    // every item has gone through it.
    o.vlBaseICMSProprio = b.baseICMSProprio;
    o.vlICMSProprio = b.icmsProprio;
    o.vlSTDevSimples = b.stDevSimples;
    o.vlIPIDevSimples = b.ipiDevSimples;
    o.transportadora = a.Transportadora;
    o.AxPgto = b.pedido.AxPgto;
    o.partyCgc = b.cf.cgc;
    inf.infCpl = OBSNFe(o);
}

// The text is semicolon-separated. It also reads vImpostos, TotalProd and vlDesc from the form, so
// the item taxes must already be built.
QString TFrmNFE::OBSNFe(const OBSNFeArgs& a)
{
    db::Connection& db = m_ctx.db();
    // Company settings are read once, on first use, for the session's branch.
    if (!m_empr.found) m_empr = ReadEmprNFe(db, m_ctx.session().vFilial);
    // For a remote sale with a simplified DANFE, the whole text is order, seller, portal number
    // and carrier name; none of the sections below are added.
    if (core::IsRemoteSale(a.vNSite, a.op, a.vVendedor) && m_empr.DANFE_SIMPLIFICADO) {
        const QString envio = db.scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"),
                                        {{QStringLiteral(":c"), a.transportadora.trimmed()}})
                                  .toString();
        const QString s = QStringLiteral("Pedido: ") + QString::number(a.vNPed) + QStringLiteral(" Vendedor: ") +
                          a.vVendedor + QStringLiteral(" #Portal: ") + QString::number(a.vNSite) +
                          QStringLiteral(" Envio: ") + envio;
        return m_empr.VLNFE_SIMPLIF ? QStringLiteral("#") + s : s;
    }
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The tax share of the products is formatted with a Brazilian decimal comma, and zero products
    // give 0,00 instead of a division by zero. vImpostos 31.40 on TotalProd 200.00 gives "31.40
    // (15,70%)" as displayed.
    QString s = QStringLiteral("Lei 12741/2012 vl aprox tributos: ") + numeroBr(vImpostos) + QStringLiteral(" (") +
                br.toString(TotalProd.isZero() ? 0.0 : vImpostos.ratio(TotalProd) * 100, 'f', 2) +
                QStringLiteral("%) Fonte IBPT;");
    if (!m_empr.OBSFIXANF.trimmed().isEmpty()) s += m_empr.OBSFIXANF + QLatin1Char(';');
    const bool venda = BuildOpIn(a.op, "2ILN");
    if (venda) {
        const QString codigo = db.scalar(QStringLiteral("SELECT codigo FROM base")).toString().trimmed();
        // Retention text is added only for sales whose base code is listed in irpjInstalacoes.
        // Products 1000.00 less 100.00 discount give IRPJ 10.80 and CSLL 9.00.
        if (!codigo.isEmpty() && irpjInstalacoes.contains(codigo)) {
            const Money liquido = TotalProd - vlDesc;
            s += QStringLiteral("* RETENÇÃO OBRIGATÓRIA DE IRPJ (1,2%) = ") +
                 numeroBr(liquido.mulRate(Money::fromDouble(0.012)).rounded(2)) + QStringLiteral(" E CSLL (1,00%) = ") +
                 numeroBr(liquido.mulRate(Money::fromDouble(0.01)).rounded(2)) + QLatin1Char(';');
        }
    }
    // The pickup address comes from the cliforn record DP. It is added only when the operation's
    // es value is "S", the party has an 11-digit document and INFDP is set.
    if (TpopEs(db, a.op) == QLatin1String("S") && core::DigitsOnly(a.partyCgc).size() == 11 && m_empr.INFDP) {
        db::Query q(db, QStringLiteral("SELECT razsocial, endereco, num, complemento, bairro, cidade, estado, cgc, inscr "
                                       "FROM cliforn WHERE codigo = :c"));
        q.bind(QStringLiteral(":c"), QStringLiteral("DP")).exec();
        if (q.next()) {
            // Columns are concatenated as stored, without trimming.
            const auto c = [&q](const char* n) { return q.str(QString::fromLatin1(n)); };
            s += QStringLiteral("As mercadorias serão retiradas da ") + c("razsocial") + QLatin1Char(';') +
                 c("endereco") + QLatin1Char(' ') + c("num") + QLatin1Char(' ') + c("complemento") + QLatin1Char(' ') +
                 c("bairro") + QLatin1Char(' ') + c("cidade") + QLatin1Char(' ') + c("estado") + QLatin1Char(';') +
                 QStringLiteral("CNPJ: ") + c("cgc") + QStringLiteral("  I.E: ") + c("inscr") + QStringLiteral(";;");
        }
    }
    if (venda) {
        QString linha;
        // Every part after the client code begins with two spaces, so the line starts with spaces
        // when CLIENTE is off.
        if (m_empr.CLIENTE) linha += QStringLiteral("Cod Cliente: ") + a.vcf;
        if (m_empr.VENDEDOR) linha += QStringLiteral("  Vendedor: ") + a.vVendedor;
        if (a.vNSite <= 0) {
            if (m_empr.NPED) linha += QStringLiteral("  Pedido: ") + QString::number(a.vNPed);
        } else {
            const QString mkt = db.scalar(QStringLiteral("SELECT cod_mktplace FROM ctrped WHERE nsite = :n"),
                                          {{QStringLiteral(":n"), a.vNSite}})
                                    .toString()
                                    .trimmed();
            // A marketplace code keeps only its digits, so "AB-123" gives 123. A blank code falls
            // back to the NSite number.
            linha += QStringLiteral("  NSite: ") + (mkt.isEmpty() ? QString::number(a.vNSite) : core::DigitsOnly(mkt));
        }
        // FRMPGTO R adds the short method text to the line, and D adds the detailed list below.
        // The detailed list is skipped for DC, RR and BR, but not for BS.
        if (m_empr.FRMPGTO == QLatin1String("R")) linha += QStringLiteral("  Pagto: ") + a.vFPGRed;
        if (!linha.isEmpty()) s += linha + QLatin1Char(';');
        const QString fpg = a.FPG.trimmed();
        if (fpg != QLatin1String("DC") && fpg != QLatin1String("RR") && fpg != QLatin1String("BR") &&
            m_empr.FRMPGTO == QLatin1String("D") && a.AxPgto && !a.AxPgto->isEmpty()) {
            s += QStringLiteral("Pagto: ");
            for (const core::AxPgtoRow& r : *a.AxPgto) {
                // SN lines show only their value. Other lines show type, document, dd/MM/yyyy date
                // and value, each entry followed by two spaces, and the list ends with a single
                // ";".
                if (r.TIPO == QLatin1String("SN")) s += QStringLiteral("Sinal ") + numeroBr(r.VALOR) + QStringLiteral("  ");
                else
                    s += r.TIPO + QLatin1Char(' ') + r.NDOCTO + QLatin1Char(' ') +
                         r.DATA.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + numeroBr(r.VALOR) +
                         QStringLiteral("  ");
            }
            s += QLatin1Char(';');
        }
        if (!a.NPedCli.trimmed().isEmpty()) s += QStringLiteral("#Ped Cliente: ") + a.NPedCli + QLatin1Char(';');
    }
    // Operation K with a seller adds the seller's code and name, whether or not the operation is a
    // sale.
    if (a.op == QLatin1String("K") && !a.vVendedor.trimmed().isEmpty()) {
        const QString nome = db.scalar(QStringLiteral("SELECT nome FROM vendedor WHERE codigo = :c"),
                                       {{QStringLiteral(":c"), a.vVendedor.trimmed()}})
                                 .toString();
        s += QStringLiteral("Vendedor: ") + a.vVendedor + QStringLiteral(" - ") + nome + QLatin1Char(';');
    }
    if (!a.Rastreamento.trimmed().isEmpty()) s += QStringLiteral("Rastreamento: ") + a.Rastreamento + QLatin1Char(';');
    if (!a.vObsNF.trimmed().isEmpty()) s += a.vObsNF + QLatin1Char(';');
    // This text appears only when montarImpostos collected own ICMS from CST 60 or 500 items.
    if (a.vlICMSProprio > Money())
        s += QStringLiteral("ICMS RETIDO NA FONTE CONFORME ART 313M E 313N DO RICMS/SP 2008;BASE ICMS PROPRIO: ") +
             numeroBr(a.vlBaseICMSProprio) + QStringLiteral(" ICMS PROPRIO: ") + numeroBr(a.vlICMSProprio);
    // This text appears when CSOSN 900 items of a domestic note summed a positive ST or IPI.
    if (a.vlSTDevSimples + a.vlIPIDevSimples > Money())
        s += QStringLiteral("Devolução de mercadoria efetuada pelo Simples Nacional;nos termos do artigo 57, Parágrafo 7 "
                            "da resolução CGSN 94/2011.;Incluido em Despesas Acessórias: Subst Tributária ") +
             numeroBr(a.vlSTDevSimples) + QStringLiteral("  IPI: ") + numeroBr(a.vlIPIDevSimples);
    return s;
}

}  // namespace zc::invoicing
