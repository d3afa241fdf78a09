/*
 * Prints an NFC-e receipt on an ESC/POS printer by appending tagged text lines to the PosPrinter
 * buffer and sending the buffer at the end. ImprimirCupom picks the note, runs the building steps
 * in a fixed order (header, title, items, totals, payments, access key, QR code with consumer and
 * identification, observations, taxes, footer) and then sends. Any exception empties the buffer
 * before it is passed on. Widths come from W(), and the side-by-side logo and QR layouts use two
 * page-mode regions when LateralPossivel() allows. The builders write through Linha, which needs
 * PosPrinter set; ExigirPosPrinter checks that first.
 */
#include "fiscal/danfe/DANFeESCPOS.h"

#include "fiscal/danfe/CupomTexto.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DocumentValidators.h"
#include "platform/print/PosPrinter.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Both overloads format through FormatarValor, Money through its double value.
QString cupomMoney(double v) { return FormatarValor(v); }
QString cupomMoney(zc::Money v) { return FormatarValor(v.toDouble()); }

// Lines joined as a building block returns them: each followed by CR LF.
QString cupomBloco(const QStringList& linhas) {
    QString s;
    for (const QString& l : linhas) s += l + kCrLf;
    return s;
}

// A blank or whitespace-only protocol number counts as not yet authorised; this drives the copy
// label and the contingency notices.
bool cupomSemProtocolo(const TNFe& n) { return n.procNFe.nProt.trimmed().isEmpty(); }

}  // namespace

// The document type is set to NFC-e on construction.
TRIRiNFeDANFeESCPOS::TRIRiNFeDANFeESCPOS() { SetTipoDANFE(tiNFCe); }

// The condensed-font tag, or nothing when the printer lacks it. Most lines are prefixed with it so
// each keeps the condensed font.
QString TRIRiNFeDANFeESCPOS::C() const { return SuportaCondensado ? QStringLiteral("<c>") : QString(); }

// Columns per line: 48 with no printer attached, otherwise the condensed or normal count, matching
// C().
int TRIRiNFeDANFeESCPOS::W() const {
    if (!PosPrinter) return 48;
    return SuportaCondensado ? PosPrinter->ColunasFonteCondensada() : PosPrinter->ColunasFonteNormal();
}

// Side-by-side layouts need a printer with condensed font, more than 47 columns and support for
// the page-mode tag.
bool TRIRiNFeDANFeESCPOS::LateralPossivel() const {
    return PosPrinter && SuportaCondensado && PosPrinter->Colunas > 47 &&
           !PosPrinter->TagsNaoSuportadas().contains(QStringLiteral("<mp>"));
}

// With FormatarNumeroDocumento the number is zero-filled to nine digits, so 1234 becomes
// 000001234.
QString TRIRiNFeDANFeESCPOS::Numero(const TNFe& nota) const {
    return FormatarNumeroDocumento ? CupomZero(nota.Ide.nNF, 9) : QString::number(nota.Ide.nNF);
}

// Appends one line to the printer buffer; PosPrinter must be set.
void TRIRiNFeDANFeESCPOS::Linha(const QString& linha) { PosPrinter->Buffer << linha; }

// A note passed in wins. Otherwise the first loaded note of the RIRiNFe component is printed, and
// a missing component or an empty list throws.
const TNFe& TRIRiNFeDANFeESCPOS::NotaParaImprimir(const TNFe* NFE) const {
    if (NFE) return *NFE;
    if (!RIRiNFe()) throw nfe::ERIRiNFeException(QStringLiteral("Componente RIRiNFe não atribuído"));
    const std::vector<const TNFe*> notas = NotasCarregadas();
    if (notas.empty()) throw nfe::ERIRiNFeException(QStringLiteral("Nenhuma NFC-e carregada para imprimir."));
    return *notas.front();
}

// Throws when no printer is attached, or when it is inactive and cannot be activated; the message
// carries the printer's last error.
void TRIRiNFeDANFeESCPOS::ExigirPosPrinter() {
    if (!PosPrinter) throw nfe::ERIRiNFeException(QStringLiteral("Componente PosPrinter não associado"));
    if (!PosPrinter->Ativo() && !PosPrinter->Ativar())
        throw nfe::ERIRiNFeException(QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique\r") +
                                     PosPrinter->lastError());
}

// Sends what the buffer holds with the given copy count; a failed print throws with the printer's
// error.
void TRIRiNFeDANFeESCPOS::EnviarBuffer(int copias, bool pulaLinha) {
    if (!PosPrinter->Imprimir(QString(), pulaLinha, true, true, copias))
        throw nfe::ERIRiNFeException(QStringLiteral("Não foi possível imprimir o cupom: ") + PosPrinter->lastError());
}

// Any exception from the step empties the buffer before it is rethrown, so a half-built receipt is
// not printed along with the next one.
void TRIRiNFeDANFeESCPOS::ComBufferLimpoEmErro(const std::function<void()>& passo) {
    try {
        passo();
    } catch (...) {
        if (PosPrinter) PosPrinter->Buffer.clear();
        throw;
    }
}

// Uses the note's own QR code text when present. Otherwise RIRiNFe builds it from state,
// environment, key digits, consumer id, date, totals and digest, with the foreign id taking the
// place of CPF/CNPJ when given. With neither available it throws.
QString TRIRiNFeDANFeESCPOS::ConteudoQRCodeNFCe(const TNFe& nota) const {
    const QString proprio = nota.infNFeSupl.qrCode.trimmed();
    if (!proprio.isEmpty()) return proprio;
    if (!RIRiNFe())
        throw nfe::ERIRiNFeException(
            QStringLiteral("A NFC-e não traz o QR Code e não há componente RIRiNFe para montá-lo."));
    const QString consumidor =
        nota.Dest.idEstrangeiro.isEmpty() ? nota.Dest.CNPJCPF : nota.Dest.idEstrangeiro;
    return RIRiNFe()->GetURLQRCode(nota.Ide.cUF, nota.Ide.tpAmb, OnlyNumber(nota.infNFe.ID), consumidor,
                                   nota.Ide.dEmi, nota.Total.ICMSTot.vNF, nota.Total.ICMSTot.vICMS,
                                   nota.signature.DigestValue, nota.infNFe.Versao);
}

// A cancelled note goes to ImprimirDANFECancelado without the printer check made here.
void TRIRiNFeDANFeESCPOS::ImprimirDANFE(const TNFe* NFE) {
    if (Cancelada) {
        ImprimirDANFECancelado(NFE);
        return;
    }
    ExigirPosPrinter();
    ImprimirCupom(NFE);
}

// Prints the receipt without items by clearing ImprimeItens for the call. The flag is restored
// whether printing succeeds or throws.
void TRIRiNFeDANFeESCPOS::ImprimirDANFEResumido(const TNFe* NFE) {
    ExigirPosPrinter();
    const bool itens = ImprimeItens;
    ImprimeItens = false;
    try {
        ImprimirCupom(NFE);
    } catch (...) {
        ImprimeItens = itens;
        throw;
    }
    ImprimeItens = itens;
}

// Each step appends to the buffer, so this order is the order on paper; the buffer is sent only
// after every step has succeeded.
void TRIRiNFeDANFeESCPOS::ImprimirCupom(const TNFe* NFE) {
    ComBufferLimpoEmErro([&] {
        const TNFe& nota = NotaParaImprimir(NFE);
        MontarCabecalho(nota);
        MontarTitulo(nota);
        if (ImprimeItens) MontarItens(nota);
        MontarTotais(nota);
        MontarPagamentos(nota);
        MontarChaveConsulta(nota);
        MontarQRCode(nota);
        MontarObservacoes(nota);
        MontarTributos(nota);
        MontarRodape();
        EnviarBuffer(NumCopias());
    });
}

// The logo is the configured bitmap tag when the printer accepts that file, otherwise the
// printer's stored-logo tags.
void TRIRiNFeDANFeESCPOS::MontarCabecalho(const TNFe& nota) {
    const TEmit& e = nota.Emit;
    const TenderEmit& a = e.EnderEmit;
    const QString ie = FormatarIE(e.IE, a.UF);
    const QString fone = FormatarFone(a.fone);
    const QString logo = PosPrinter->ValidaLogoBmp(Logo) ? QStringLiteral("<bmp>") + Logo.trimmed() + QStringLiteral("</bmp>")
                                                         : QStringLiteral("</lf></logo>");
    const int w = W();
    // Side-by-side: the logo goes in the first page-mode region and the emitter text, wrapped at
    // half the columns, in the second. This layout leaves out the CEP and returns before the
    // centred one.
    if (LateralPossivel() && ImprimeLogoLateral) {
        const int meia = w / 2;
        QString t = C();
        if (!e.xFant.trimmed().isEmpty() && ImprimeNomeFantasia)
            t += CupomWrap(QStringLiteral("<n>") + e.xFant + QStringLiteral(" </n>"), meia);
        t += CupomWrap(QStringLiteral("<n>") + e.xNome + QStringLiteral("</n> CNPJ:") + MascaraCNPJCPF(e.CNPJCPF) +
                           QStringLiteral(" IE:") + ie,
                       meia) +
             kCrLf;
        // Number, complement and district are added only when non-empty, so missing parts leave no
        // stray comma.
        QString end = a.xLgr.trimmed();
        if (!a.nro.trimmed().isEmpty()) end += QStringLiteral(", ") + a.nro.trimmed();
        end += u' ';
        if (!a.xCpl.trimmed().isEmpty()) end += a.xCpl.trimmed() + u' ';
        if (!a.xBairro.trimmed().isEmpty()) end += a.xBairro.trimmed() + u' ';
        end += a.xMun.trimmed() + u'-' + a.UF.trimmed() + u' ';
        if (!fone.isEmpty()) end += QStringLiteral("<n>") + fone + QStringLiteral("</n>");
        t += CupomWrap(end.trimmed(), meia);
        // The height comes from the number of CR LF lines in t, so every wrapped line counts, and
        // it is never below 250 even for a short text.
        const int h = qMax(PosPrinter->CalcularAlturaTexto(int(t.split(kCrLf).size())), 250);
        Linha(QStringLiteral("</zera><mp>") + PosPrinter->ConfigurarRegiaoModoPagina(0, 0, h, 270));
        Linha(logo);
        Linha(PosPrinter->ConfigurarRegiaoModoPagina(270, 0, h, 325) + t + QStringLiteral("</mp>"));
        return;
    }
    // Centred layout: logo, fantasy name if wanted, CNPJ and name, the full address with CEP, then
    // phone with I.E., or I.E. alone.
    Linha(QStringLiteral("</zera></ce>") + logo);
    if (!e.xFant.trimmed().isEmpty() && ImprimeNomeFantasia)
        Linha(QStringLiteral("</ce>") + C() + QStringLiteral("<n>") + e.xFant + QStringLiteral("</n>"));
    Linha(QStringLiteral("</ce>") + C() +
          CupomWrap(QStringLiteral("CNPJ: ") + MascaraCNPJCPF(e.CNPJCPF) + QStringLiteral(" <n>") + e.xNome +
                        QStringLiteral("</n>"),
                    w));
    Linha(C() + CupomWrap(a.xLgr.trimmed() + QStringLiteral(", ") + a.nro.trimmed() + u' ' + a.xCpl.trimmed() + u' ' +
                              a.xBairro.trimmed() + u' ' + a.xMun.trimmed() + u'-' + a.UF.trimmed() + u' ' +
                              FormatarCEP(a.CEP),
                          w));
    if (fone.isEmpty())
        Linha(QStringLiteral("</ce></fn>") + C() + QStringLiteral("I.E.: ") + ie);
    else
        Linha(QStringLiteral("</ce></fn>") + C() +
              CupomWrap(QStringLiteral("Fone:<n>") + fone + QStringLiteral("</n> I.E.:") + ie, w));
}

void TRIRiNFeDANFeESCPOS::MontarTitulo(const TNFe& nota) {
    Linha(QStringLiteral("</ce>") + C() + QStringLiteral("<n>") +
          CupomWrap(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), W()) +
          QStringLiteral("</n>"));
    // Homologation and contingency notices follow the title, with the pending line filled with
    // '='.
    const QString avisos = MontarAvisos(nota, u'=', false);
    if (!avisos.trimmed().isEmpty()) Linha(avisos);
}

// A column header comes first. Each item then gets either one line with the description fitted
// into the free width, or a code and description line followed by a justified quantity and value
// line.
void TRIRiNFeDANFeESCPOS::MontarItens(const TNFe& nota) {
    const int w = W();
    Linha(QStringLiteral("</ae>") + C() + CupomJust(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), w));
    for (int i = 0; i < nota.Det.Count(); ++i) {
        const TDetCollectionItem& d = nota.Det[i];
        const TProd& p = d.Prod;
        const QString N = CupomZero(p.nItem, 3);
        const QString K = ManterCodigo(p.cEAN, p.cProd);
        QString D = ManterXProd(nota, i);
        const QString Q = FormatarQuantidade(p.qCom, false);
        const QString U = p.uCom.trimmed();
        const QString V = FormatarValorUnitario(p.vUnCom);
        const QString T = cupomMoney(p.vProd);
        if (ImprimeEmUmaLinha()) {
            const QString marca = QStringLiteral("[DesProd]");
            // The placeholder holds the description's place so the free width can be measured.
            // With w 48 and a line of 35 characters including the 9-character placeholder, espaco
            // is 48 − 35 + 9 = 22. The description is then cut or padded to 22 so the line fills
            // 48 columns. When no width is left the description is dropped.
            QString L = N + u' ' + K + u' ' + marca + u' ' + Q + u' ' + U + QStringLiteral(" X ") + V + u' ' + T;
            QString R;
            // Text after the first CR LF of the description goes on a new line, indented with
            // spaces so it starts under the description.
            const qsizetype quebra = D.indexOf(kCrLf);
            if (quebra >= 0) {
                R = D.mid(quebra + kCrLf.size());
                D = D.left(quebra);
            }
            const qsizetype espaco = w - L.size() + marca.size();
            const qsizetype antes = L.indexOf(marca);
            L.replace(marca, espaco > 0 ? CupomPadR(D, int(espaco)) : QString());
            if (!R.isEmpty()) L += kCrLf + QString(antes, u' ') + R;
            Linha(QStringLiteral("</ae>") + C() + L);
        } else {
            Linha(QStringLiteral("</ae>") + C() + N + u' ' + K + u' ' + D);
            // Below 48 columns the three groups are spread by CupomJust. From 48 up, quantity,
            // unit and unit value get fixed widths of 15, 6 and 13, so the columns line up from
            // item to item.
            const QString S = w < 48 ? Q + u'|' + U + QStringLiteral(" X ") + V + u'|' + T
                                     : CupomPadR(Q, 15) + u' ' + CupomPadR(U, 6) + QStringLiteral(" X ") +
                                           CupomPadR(V, 13) + u'|' + T;
            Linha(QStringLiteral("</ae>") + C() + CupomJust(S, w));
        }
        // Discount, freight and addition lines print only when positive. The item's net value goes
        // on the last of them, because each earlier line adds it only when no later one will
        // print. With discount and freight but no addition, the discount line has no net value and
        // the freight line has it.
        if (ImprimeDescAcrescItem) {
            const double liquido = CalcularValorLiquidoItem(nota, i);
            const double desc = CalcularValorDescontoItem(nota, i);
            const zc::Money A = p.vSeg + p.vOutro;
            const auto linha = [&](const QString& t) { Linha(QStringLiteral("</ae>") + C() + CupomJust(t, w)); };
            if (desc > 0) {
                QString t = QStringLiteral("Desconto ") + CupomPadL(u'-' + cupomMoney(desc), 15);
                if (A + p.vFrete <= zc::Money()) t += u'|' + cupomMoney(liquido);
                linha(t);
            }
            if (p.vFrete > zc::Money()) {
                QString t = QStringLiteral("Frete ") + CupomPadL(u'+' + cupomMoney(p.vFrete), 15);
                if (A <= zc::Money()) t += u'|' + cupomMoney(liquido);
                linha(t);
            }
            if (A > zc::Money())
                linha(QStringLiteral("Acréscimo ") + CupomPadL(u'+' + cupomMoney(A), 15) + u'|' + cupomMoney(liquido));
        }
        // With infSeparadamente the item's additional info gets a line of its own.
        if (ExibeInforAdicProduto == infSeparadamente && !d.infAdProd.trimmed().isEmpty()) Linha(C() + d.infAdProd);
    }
}

void TRIRiNFeDANFeESCPOS::MontarTotais(const TNFe& nota) {
    const TICMSTot& t = nota.Total.ICMSTot;
    const int w = W();
    // F is set when the note has a discount or an addition. Then the subtotal is a plain line and
    // the amount to pay is printed large at the end; otherwise the total itself is printed large.
    const bool F = t.vDesc > zc::Money() || t.vOutro + t.vFrete + t.vSeg > zc::Money();
    // From 46 columns the large lines use the expanded tag and are justified to half the width, 24
    // of 48; narrower printers print them at normal size.
    const bool largo = w >= 46;
    const QString eAbre = largo ? QStringLiteral("<e>") : QString();
    const QString eFecha = largo ? QStringLiteral("</e>") : QString();
    const int divisor = largo ? 2 : 1;
    // With per-item adjustments printed, the total lines read "Desconto total", "Acréscimo total"
    // and "Frete total".
    const QString X = ImprimeDescAcrescItem ? QStringLiteral(" total") : QString();
    // The total adds the ISSQN services value to the products value.
    const QString total = QStringLiteral("Valor total R$|") + cupomMoney(t.vProd + nota.Total.ISSQNtot.vServ);
    Linha(C() + CupomJust(QStringLiteral("Qtde. total de itens|") + CupomZero(nota.Det.Count(), 3), w));
    if (F) Linha(C() + CupomJust(total, w));
    else Linha(QStringLiteral("</ae>") + C() + eAbre + CupomJust(total, w / divisor) + eFecha);
    const double desconto = CalcularValorDescontoTotal(nota);
    if (desconto > 0) Linha(C() + CupomJust(QStringLiteral("Desconto") + X + u'|' + u'-' + cupomMoney(desconto), w));
    if (t.vOutro + t.vSeg > zc::Money())
        Linha(C() + CupomJust(QStringLiteral("Acréscimo") + X + u'|' + u'+' + cupomMoney(t.vOutro + t.vSeg), w));
    if (t.vFrete > zc::Money()) Linha(C() + CupomJust(QStringLiteral("Frete") + X + u'|' + u'+' + cupomMoney(t.vFrete), w));
    if (F)
        Linha(QStringLiteral("</ae>") + C() + eAbre +
              CupomJust(QStringLiteral("Valor a Pagar R$|") + cupomMoney(t.vNF), w / divisor) + eFecha);
}

// A header, one justified line per payment, then the change. The change is the note's own
// pag.vTroco when positive, else the vTroco member, and nothing is printed when neither is
// positive.
void TRIRiNFeDANFeESCPOS::MontarPagamentos(const TNFe& nota) {
    const int w = W();
    Linha(C() + CupomJust(QStringLiteral("FORMA DE PAGAMENTO | VALOR PAGO R$"), w));
    for (int i = 0; i < nota.pag.Count(); ++i)
        Linha(C() + CupomJust(ManterDescricaoPagamentos(nota.pag[i]) + u'|' + cupomMoney(nota.pag[i].vPag), w));
    const zc::Money troco = nota.pag.vTroco > zc::Money() ? nota.pag.vTroco : vTroco;
    if (troco > zc::Money()) Linha(C() + CupomJust(QStringLiteral("Troco R$|") + cupomMoney(troco), w));
}

// The URL comes from the note's urlChave, else from the GetURLConsultaNFCe callback when set, else
// from the RIRiNFe component. With none available printing stops with an exception, and
// ImprimirCupom clears the buffer.
void TRIRiNFeDANFeESCPOS::MontarChaveConsulta(const TNFe& nota) {
    QString url = nota.infNFeSupl.urlChave.trimmed();
    if (url.isEmpty()) {
        if (GetURLConsultaNFCe) url = GetURLConsultaNFCe(nota.Ide.cUF, nota.Ide.tpAmb, nota.infNFe.Versao);
        else if (RIRiNFe()) url = RIRiNFe()->GetURLConsultaNFCe(nota.Ide.cUF, nota.Ide.tpAmb, nota.infNFe.Versao);
    }
    if (url.isEmpty())
        throw nfe::ERIRiNFeException(
            QStringLiteral("A NFC-e não traz o endereço de consulta pela chave de acesso (urlChave)."));
    Linha(QStringLiteral("</ce>") + C() + QStringLiteral("<n>Consulte pela Chave de Acesso em</n>"));
    Linha(QStringLiteral("</ce>") + C() + CupomWrap(url, W()));
    // The access key is the digits of infNFe.ID, grouped by FormatAccessKey and wrapped to the
    // width.
    Linha(QStringLiteral("</ce>") + C() + CupomWrap(FormatAccessKey(OnlyNumber(nota.infNFe.ID)), W()));
}

// The QR content is fetched first, so a note without a usable code fails before any of this part
// is written.
void TRIRiNFeDANFeESCPOS::MontarQRCode(const TNFe& nota) {
    const QString conteudo = ConteudoQRCodeNFCe(nota);
    // Side-by-side: the QR code goes in the first region, and consumer, identification, fiscal
    // message and notices at half width go in the second. The height is the larger of text and
    // code. L offsets the code: a code height of 200 gives (270 − 100) / 2 = 85.
    if (LateralPossivel() && ImprimeQRCodeLateral) {
        Linha(QStringLiteral(" "));
        const QString lateral = kCrLf + MontarConsumidor(nota, true) + MontarIdentificacaoNFCe(nota, true) +
                                MontarMensagemFisco(nota) + MontarAvisos(nota, u' ', true);
        const QStringList linhas = lateral.split(kCrLf);
        const int Q = PosPrinter->CalcularAlturaQRCodeAlfaNumM(conteudo);
        const int H = qMax(PosPrinter->CalcularAlturaTexto(int(linhas.size())), Q);
        const int L = qMax(0, 270 - Q / 2) / 2;
        Linha(QStringLiteral("<mp>") + PosPrinter->ConfigurarRegiaoModoPagina(L, 0, H, 270 - L) +
              MontarBlocoQRCode(nota, conteudo, false));
        Linha(PosPrinter->ConfigurarRegiaoModoPagina(270, 0, H, 325) + linhas.join(kCrLf) + QStringLiteral("</mp>"));
        return;
    }
    // The printer must be able to draw the code before anything of it is sent.
    PosPrinter->CalcularAlturaQRCodeAlfaNumM(conteudo);
    // Stacked layout: the same texts above the code, with the fiscal message and notices only when
    // non-blank.
    Linha(MontarConsumidor(nota, false));
    Linha(MontarIdentificacaoNFCe(nota, false));
    const QString fisco = MontarMensagemFisco(nota);
    if (!fisco.trimmed().isEmpty()) Linha(fisco);
    const QString avisos = MontarAvisos(nota, u' ', false);
    if (!avisos.trimmed().isEmpty()) Linha(avisos);
    Linha(MontarBlocoQRCode(nota, conteudo, false));
}

// Contributor notes print only with ImprimeInfContr, one "field: text" line each. Line-break
// markers in them and in infCpl become CR LF.
void TRIRiNFeDANFeESCPOS::MontarObservacoes(const TNFe& nota) {
    const QString marca = CaractereQuebraDeLinha();
    if (ImprimeInfContr)
        for (int i = 0; i < nota.InfAdic.obsCont.Count(); ++i) {
            const TobsContCollectionItem& o = nota.InfAdic.obsCont[i];
            Linha(C() + QString(o.xCampo.trimmed() + QStringLiteral(": ") + o.xTexto.trimmed()).replace(marca, kCrLf));
        }
    if (!nota.InfAdic.infCpl.trimmed().isEmpty()) Linha(C() + QString(nota.InfAdic.infCpl).replace(marca, kCrLf));
}

// trbSeparadamente prints the federal, state and municipal split when their sum is positive.
// Otherwise, including a zero split, the note's vTotTrib is printed when positive. trbNenhum
// prints nothing.
void TRIRiNFeDANFeESCPOS::MontarTributos(const TNFe& nota) {
    if (ImprimeTributos == trbNenhum) return;
    const zc::Money soma = vTribFed + vTribEst + vTribMun;
    if (ImprimeTributos == trbSeparadamente && soma > zc::Money()) {
        Linha(C() + CupomWrap(QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 "
                                             "Estadual R$ %3 Municipal R$ %4")
                                  .arg(cupomMoney(soma), cupomMoney(vTribFed), cupomMoney(vTribEst), cupomMoney(vTribMun)),
                              W()));
    } else if (nota.Total.ICMSTot.vTotTrib > zc::Money()) {
        Linha(C() + CupomWrap(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1")
                                  .arg(cupomMoney(nota.Total.ICMSTot.vTotTrib)),
                              W()));
    }
}

void TRIRiNFeDANFeESCPOS::MontarRodape() {
    if (!Sistema.isEmpty()) Linha(QStringLiteral("</ce>") + C() + CupomWrap(Sistema, W()));
    if (!Site.isEmpty()) Linha(QStringLiteral("</ce>") + C() + CupomWrap(Site, W()));
    // Ends with the cut tag when the printer's CortaPapel is set, otherwise with the other ending
    // tag.
    Linha(PosPrinter->CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

// A foreign id takes precedence over CPF/CNPJ. A trimmed document of up to 11 characters is shown
// as CPF and a longer one as CNPJ. Name and address follow, the address only when non-blank. With
// no document the consumer is printed as not identified, without name or address.
QString TRIRiNFeDANFeESCPOS::MontarConsumidor(const TNFe& nota, bool lateral) const {
    const int largura = lateral ? W() / 2 : W();
    const TDest& d = nota.Dest;
    QStringList l;
    if (!d.idEstrangeiro.isEmpty() || !d.CNPJCPF.isEmpty()) {
        QString S;
        if (!d.idEstrangeiro.isEmpty()) S = QStringLiteral("CONSUMIDOR - Id. Estrangeiro ") + d.idEstrangeiro;
        else if (d.CNPJCPF.trimmed().size() <= 11) S = QStringLiteral("CONSUMIDOR - CPF ") + MascaraCNPJCPF(d.CNPJCPF);
        else S = QStringLiteral("CONSUMIDOR - CNPJ ") + MascaraCNPJCPF(d.CNPJCPF);
        l << QStringLiteral("</ce>") + C() + QStringLiteral("<n>") + CupomWrap(S, largura) + QStringLiteral("</n> ");
        l << CupomWrap(d.xNome.trimmed(), largura);
        const TenderDest& a = d.EnderDest;
        QString end = a.xLgr.trimmed();
        // The number is added only after a non-empty street.
        if (!end.isEmpty()) end += u' ' + a.nro.trimmed();
        end += u' ' + a.xCpl.trimmed() + u' ' + a.xBairro.trimmed() + u' ' + a.xMun.trimmed() + u' ' + a.UF.trimmed();
        end = end.trimmed();
        if (!end.isEmpty()) l << C() + CupomWrap(end, largura);
    } else {
        l << C() + QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    }
    return cupomBloco(l);
}

// Pieces joined by '|' become one line with blanks, or separate lines in the side layout, where
// the width is also halved.
QString TRIRiNFeDANFeESCPOS::MontarIdentificacaoNFCe(const TNFe& nota, bool lateral) const {
    const int largura = lateral ? W() / 2 : W();
    const QString sep = lateral ? kCrLf : QStringLiteral(" ");
    const auto peca = [&](QString t) { return CupomWrap(t.replace(u'|', sep), largura) + kCrLf; };
    const bool semProtocolo = cupomSemProtocolo(nota);
    QString p1 = QStringLiteral("NFC-e nº ") + Numero(nota) + QStringLiteral(" Série ") + CupomZero(nota.Ide.serie, 3) +
                 u'|' + FormatarDataHora(nota.Ide.dEmi) + QStringLiteral("</n>");
    // The copy label is printed only while there is no protocol.
    if (semProtocolo) p1 += ViaConsumidor ? QStringLiteral("|Via Consumidor") : QStringLiteral("|Via Empresa");
    QString s = QStringLiteral("</ce>") + C() + QStringLiteral("<n>") + peca(p1);
    // Protocol and authorisation date are left out only for offline emission without protocol.
    // Other notes print the protocol line even when empty, and the date only when valid.
    if (!(nota.Ide.tpEmis == teOffLine && semProtocolo)) {
        s += peca(C() + QStringLiteral("<n>Protocolo de Autorização:</n>|") + nota.procNFe.nProt.trimmed());
        if (nota.procNFe.dhRecbto.isValid())
            s += peca(C() + QStringLiteral("<n>Data de Autorização</n>|") + FormatarDataHora(nota.procNFe.dhRecbto));
    }
    return s + QStringLiteral("</fn>");
}

// Fiscal information with markers turned into CR LF, then the message returned with the protocol,
// each only when non-blank.
QString TRIRiNFeDANFeESCPOS::MontarMensagemFisco(const TNFe& nota) const {
    QStringList l;
    const QString fisco = nota.InfAdic.infAdFisco.trimmed();
    if (!fisco.isEmpty()) l << C() + QString(fisco).replace(CaractereQuebraDeLinha(), kCrLf);
    if (!nota.procNFe.xMsg.trimmed().isEmpty()) l << C() + nota.procNFe.xMsg.trimmed();
    return cupomBloco(l);
}

// fill pads the pending line. semFill is used by the side layout, where the homologation notice
// wraps at half width and the pending line is not filled.
QString TRIRiNFeDANFeESCPOS::MontarAvisos(const TNFe& nota, QChar fill, bool semFill) const {
    QStringList l;
    const int w = W();
    if (nota.Ide.tpAmb == taHomologacao)
        l << QStringLiteral("</ce>") + C() + QStringLiteral("<n>") +
                 CupomWrap(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), semFill ? w / 2 : w) +
                 QStringLiteral("</n>");
    // Contingency notices print only for non-normal emission still without protocol. The headline
    // wraps at half the normal columns on the side and at the normal columns below 46. Otherwise
    // it is printed in expanded font at its column count, or 24 without a printer.
    if (nota.Ide.tpEmis != teNormal && cupomSemProtocolo(nota)) {
        const QString texto = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
        const int normal = PosPrinter ? PosPrinter->ColunasFonteNormal() : 48;
        if (semFill)
            l << QStringLiteral("</ce></fn><n>") + CupomWrap(texto, normal / 2) + QStringLiteral("</n>");
        else if (normal < 46)
            l << QStringLiteral("</ce></fn><n>") + CupomWrap(texto, normal) + QStringLiteral("</n>");
        else
            l << QStringLiteral("</ce></fn><e><n>") +
                     CupomWrap(texto, PosPrinter ? PosPrinter->ColunasFonteExpandida() : 24) + QStringLiteral("</n></e>");
        // Outside the side layout the pending text is centred with fill. At w 48 the 25-character
        // text leaves 23 fill characters, 11 on the left and 12 on the right.
        if (semFill)
            l << QStringLiteral("</ce>") + C() + QStringLiteral("<n>Pendente de autorização</n>");
        else
            l << C() + QStringLiteral("<n>") + CupomPadC(QStringLiteral(" Pendente de autorização "), w, fill) +
                     QStringLiteral("</n>");
    }
    return cupomBloco(l);
}

// The QR code tags carry the printer's module width, or 4 without a printer. comProtocolo frames
// the code with separator lines and adds the protocol number and time below it.
QString TRIRiNFeDANFeESCPOS::MontarBlocoQRCode(const TNFe& nota, const QString& conteudo, bool comProtocolo) const {
    QStringList l;
    if (comProtocolo) l << QStringLiteral("</fn></linha_simples>") << QStringLiteral("</ce>Consulta via leitor de QR Code");
    l << QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>") +
             QString::number(PosPrinter ? PosPrinter->ConfigQRCode.LarguraModulo : 4) +
             QStringLiteral("</qrcode_largura><qrcode>") + conteudo + QStringLiteral("</qrcode>");
    if (comProtocolo) {
        l << C() + QStringLiteral("Protocolo de Autorização");
        l << C() + nota.procNFe.nProt.trimmed() + u' ' + FormatarDataHora(nota.procNFe.dhRecbto) + QStringLiteral("</fn>");
        l << QStringLiteral("</linha_simples>");
    }
    return cupomBloco(l);
}

}  // namespace zc::fiscal::danfe
