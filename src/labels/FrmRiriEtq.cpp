/*
 * Fixed shipping and product-strip layouts sent through one label component. For each layout the
 * component is activated for a printer family, filled with texts and barcodes through Texto and
 * Barras, printed and deactivated. Each shipping layout is one session. A product strip opens its
 * session on column 1 and prints and closes it on column 3, so its three columns end up on one
 * label.
 */
#include "labels/FrmRiriEtq.h"

#include "core/TextRoutines.h"

namespace zc::labels {

namespace {
const QString kEntregaEscola = QStringLiteral("ENTREGA NA ESCOLA");
}

// The model and port set here are defaults that Ativar replaces. The top origin set here is not
// changed by Ativar, so it holds for every layout.
TFrmRiriEtq::TFrmRiriEtq(QString impEtiq) : m_impEtiq(std::move(impEtiq)) {
    RIRiETQ.SetModelo(etqPpla);
    RIRiETQ.SetOrigem(ogTop);
    RIRiETQ.Porta = QStringLiteral("LPT1");
}

void TFrmRiriEtq::Ativar(const QString& modImpressora) {
    RIRiETQ.SetDPI(dpi203);
    // Any family name other than Argox or Zebra, such as "Bematech", selects EPL2.
    if (modImpressora == u"Argox") RIRiETQ.SetModelo(etqPpla);
    else if (modImpressora == u"Zebra") RIRiETQ.SetModelo(etqPplb);
    else RIRiETQ.SetModelo(etqEpl2);
    // The port is the raw queue of the workstation's label printer given to the constructor.
    RIRiETQ.Porta = QStringLiteral("RAW:") + m_impEtiq;
    RIRiETQ.SetLimparMemoria(true);
    RIRiETQ.Ativar();
}

void TFrmRiriEtq::Desativar() { RIRiETQ.Desativar(); }

void TFrmRiriEtq::Imprimir() { RIRiETQ.Imprimir(1, 600); }

void TFrmRiriEtq::Texto(int horizontal, int vertical, const QString& texto, int multH) {
    // Uses printer font 2, with multH as the horizontal multiplier and 1 as the vertical one; the
    // component takes the vertical position before the horizontal.
    RIRiETQ.ImprimirTexto(orNormal, 2, multH, 1, vertical, horizontal, texto, 0, false);
}

void TFrmRiriEtq::Barras(int horizontal, int vertical, const QString& codigo, int altura,
                         TRIRiETQBarraExibeCodigo exibe, const QString& dados) {
    // The narrow and wide bar widths are both fixed at "2".
    RIRiETQ.ImprimirBarras(orNormal, codigo, QStringLiteral("2"), QStringLiteral("2"), vertical, horizontal, dados,
                           altura, exibe);
}

void TFrmRiriEtq::ImpEtiqArgoxP(const QString& vNome, const QString& vEnd, const QString& vBairro,
                                const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                                const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF,
                                const QString& vTransp, const QString& vPeso, const QString& vCodigo,
                                const QString& vAluno) {
    Ativar(QStringLiteral("Argox"));
    // The school delivery variant is chosen only when vTransp matches exactly, case included.
    const bool escola = vTransp == kEntregaEscola;
    Texto(250, 650, vNomeEmpr);
    Texto(250, 600, vEndEmpr);
    Texto(250, 550, vCepEmpr);
    Texto(30, 475, QStringLiteral("DESTINATARIO:"), 2);
    Texto(30, 420, vNome);
    // For school delivery the address lines are left out and the student line moves up to 320. The
    // first barcode then holds the order code at 550 instead of the CEP at 100.
    if (!escola) {
        Texto(30, 380, vEnd);
        Texto(30, 340, vBairro);
        Texto(30, 300, vCEPCIDUF);
        Texto(30, 260, QStringLiteral("Aluno: ") + vAluno);
    } else {
        Texto(30, 320, QStringLiteral("Aluno: ") + vAluno);
    }
    Texto(30, 200, QStringLiteral("Transp: ") + vTransp);
    Texto(600, 200, QStringLiteral("Ped: ") + vCodigo + QStringLiteral("  NF: ") + vNF + QStringLiteral("  Peso: ") + vPeso);
    if (!escola) Barras(100, 50, QStringLiteral("E"), 90, becSIM, vCEP);
    else Barras(550, 50, QStringLiteral("E"), 90, becSIM, vCodigo);
    if (!vNF.trimmed().isEmpty()) Barras(550, 50, QStringLiteral("E"), 90, becSIM, vNF);
    Imprimir();
    Desativar();
}

void TFrmRiriEtq::EnvioSemRemetente(const QString& familia, const QString& vNome, const QString& vEnd,
                                    const QString& vBairro, const QString& vCEPCIDUF, const QString& vCEP,
                                    const QString& vNF, const QString& vTransp, const QString& vPeso) {
    Ativar(familia);
    Texto(30, 475, QStringLiteral("DESTINATARIO:"), 2);
    Texto(30, 425, vNome);
    Texto(30, 375, vEnd);
    Texto(30, 325, vBairro);
    Texto(30, 275, vCEPCIDUF);
    Texto(30, 200, QStringLiteral("Transp: ") + vTransp);
    Texto(600, 200, QStringLiteral("NF: ") + vNF + QStringLiteral("  Peso: ") + vPeso);
    if (!vCEP.trimmed().isEmpty()) Barras(100, 50, QStringLiteral("E"), 90, becSIM, vCEP);
    if (!vNF.trimmed().isEmpty()) Barras(550, 50, QStringLiteral("E"), 90, becSIM, vNF);
    Imprimir();
    Desativar();
}

void TFrmRiriEtq::ImpEtiqArgox2(const QString& vNome, const QString& vEnd, const QString& vBairro,
                                const QString& vCEPCIDUF, const QString& vCEP, const QString&, const QString&,
                                const QString&, const QString& vNF, const QString& vTransp, const QString& vPeso) {
    // The sender arguments are accepted and ignored. This method and ImpEtiqZebra differ only in
    // the family passed on, which selects the printer language.
    EnvioSemRemetente(QStringLiteral("Argox"), vNome, vEnd, vBairro, vCEPCIDUF, vCEP, vNF, vTransp, vPeso);
}

void TFrmRiriEtq::ImpEtiqZebra(const QString& vNome, const QString& vEnd, const QString& vBairro,
                               const QString& vCEPCIDUF, const QString& vCEP, const QString&, const QString&,
                               const QString&, const QString& vNF, const QString& vTransp, const QString& vPeso,
                               const QString&, const QString&, const QString&, const QString&, int) {
    EnvioSemRemetente(QStringLiteral("Zebra"), vNome, vEnd, vBairro, vCEPCIDUF, vCEP, vNF, vTransp, vPeso);
}

void TFrmRiriEtq::ImpCBArgoxP(int Col, const QString& Tit, const QString& CodBarras) {
    if (Col == 1) Ativar(QStringLiteral("Argox"));
    // Columns are 350 apart from 0: column 1 at 0, 2 at 350, 3 at 700. The title is cut to 20
    // characters.
    const int x = Col * 350 - 350;
    Texto(x + 10, 130, Tit.left(20));
    Barras(x + 15, 20, QStringLiteral("F"), 70, becPadrao, CodBarras);
    // Nothing prints until a column 3 call, which also ends the session that column 1 opened.
    if (Col == 3) {
        Imprimir();
        Desativar();
    }
}

QPair<QString, QString> TFrmRiriEtq::DividirTitulo(const QString& titulo) {
    const QString inicio = titulo.left(20);
    int quebra = -1;
    for (int i = int(inicio.size()) - 1; i >= 0; --i)
        if (core::IsWordBreakChar(inicio.at(i))) {
            quebra = i;
            break;
        }
    const QString linha1 = quebra >= 0 ? titulo.left(quebra + 1) : inicio;
    return {linha1, titulo.mid(linha1.size(), 20)};
}

void TFrmRiriEtq::ImpBematech3(int Col, const QString& Tit, const QString& CodBarras) {
    if (Col == 1) Ativar(QStringLiteral("Bematech"));
    const auto [linha1, linha2] = DividirTitulo(Tit);
    // Columns are 350 apart starting at 50 (50, 400, 750), and the two title lines and the barcode
    // share that left edge.
    const int x = Col * 350 - 300;
    Texto(x, 50, linha1);
    Texto(x, 80, linha2);
    Barras(x, 120, QStringLiteral("E30"), 80, becSIM, CodBarras);
    if (Col == 3) {
        Imprimir();
        Desativar();
    }
}

}  // namespace zc::labels
