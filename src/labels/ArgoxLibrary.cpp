/*
 * Turns the Argox library's label calls into PPLA commands on the label component, converting the
 * library's 203 dpi dots to the component's tenths of a millimetre in decimos. A label is built in
 * this order: CreatePrn, Set_Darkness, then graphics, texts and barcodes, then Print_Out and
 * ClosePrn. The product layout spreads that order over three calls, so one printer session serves
 * a whole strip.
 */
#include "labels/ArgoxLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace zc::labels {

TArgoxLibrary::TArgoxLibrary(QString porta, QString pastaTrabalho) : m_pasta(std::move(pastaTrabalho)) {
    m_etq.SetModelo(etqPpla);
    m_etq.SetUnidade(etqDecimoDeMilimetros);
    m_etq.SetDPI(dpi203);
    m_etq.Porta = std::move(porta);
}

// One inch is 203 dots and 254 tenths of a millimetre, so 20 dots become lround(25.02) = 25 and
// 203 dots become 254.
int TArgoxLibrary::decimos(int dots) const { return int(std::lround(dots * 254.0 / 203.0)); }

void TArgoxLibrary::CreatePrn(int, const QString&) {
    // An open session is ended first, so a second CreatePrn restarts the label instead of nesting.
    // Both arguments are ignored, and the temperature is 10 until Set_Darkness changes it.
    if (m_etq.Ativo()) m_etq.Desativar();
    m_etq.SetTemperatura(10);
    m_etq.Ativar();
}

// Values outside 0..20 are clamped, so 25 sets 20 and -3 sets 0.
void TArgoxLibrary::Set_Darkness(int escuro) { m_etq.SetTemperatura(std::clamp(escuro, 0, 20)); }

void TArgoxLibrary::Get_Graphic(int x, int y, int, int, const QString& arquivo) {
    const QString caminho = QDir(m_pasta).filePath(arquivo);
    if (!QFileInfo::exists(caminho)) return;  // the label prints without the logo
    const QString nome = QFileInfo(arquivo).completeBaseName();
    m_etq.CarregarImagem(caminho, nome, false);
    // The component takes the vertical position before the horizontal one, so y is passed first
    // here and in the text and barcode calls below.
    m_etq.ImprimirImagem(1, decimos(y), decimos(x), nome);
}

void TArgoxLibrary::Prn_Text_TrueType(int x, int y, int altura, const QString&, int, int, int, int, int,
                                      const QString&, const QString& texto, int) {
    // Font 2 of the printer is about 25 dots high; taller characters use the vertical multiplier.
    const int mult = std::max(1, int(std::lround(altura / 25.0)));
    // Heights 20 and 30 both round to multiplier 1, and 50 rounds to 2. The horizontal multiplier
    // stays 1, and the font name, weight and style arguments are dropped.
    m_etq.ImprimirTexto(orNormal, 2, 1, mult, decimos(y), decimos(x), texto);
}

void TArgoxLibrary::Prn_Barcode(int x, int y, int orientacao, int tipo, int fina, int larga, int altura, int legivel,
                                int, const QString& dados) {
    // Orientations 2, 3 and 4 map to 270, 180 and 90, and any other value prints upright. The bar
    // type number is sent as the single character with that code.
    const TRIRiETQOrientacao o = orientacao == 2 ? or270 : orientacao == 3 ? or180 : orientacao == 4 ? or90 : orNormal;
    // Only 'N' or 'n' hides the human-readable code; the layouts below pass 98, so the code is
    // shown.
    const TRIRiETQBarraExibeCodigo exibe = legivel == 'N' || legivel == 'n' ? becNAO : becSIM;
    m_etq.ImprimirBarras(o, QString(QChar(char16_t(tipo))), larga, fina, decimos(y), decimos(x), dados,
                         decimos(altura), exibe);
}

// At least one copy is printed, even when copias is 0 or negative.
void TArgoxLibrary::Print_Out(int, int copias, int, int) { m_etq.Imprimir(std::max(1, copias), 0); }

void TArgoxLibrary::ClosePrn() { m_etq.Desativar(); }

void ImprimirEtiquetaEnvioArgox(TArgoxLibrary& lib, const QString& vNome, const QString& vEnd, const QString& vBairro,
                                const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                                const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF,
                                const QString& vTransp, const QString& vPeso) {
    lib.CreatePrn(1, QStringLiteral("ppla.txt"));
    lib.Set_Darkness(12);
    lib.Get_Graphic(20, 220, 1, 66, QStringLiteral("logo_etiq.bmp"));
    const QString arial = QStringLiteral("Arial");
    auto texto = [&](int x, int y, int h, const char* id, const QString& t) {
        lib.Prn_Text_TrueType(x, y, h, arial, 1, 400, 0, 0, 0, QString::fromLatin1(id), t, 1);
    };
    texto(70, 250, 25, "A0", vNomeEmpr);
    texto(70, 235, 25, "A1", vEndEmpr);
    texto(70, 220, 25, "A2", vCepEmpr);
    texto(20, 190, 30, "AA", QStringLiteral("Destinatário:"));
    texto(20, 170, 25, "AB", vNome);
    texto(20, 150, 25, "AC", vEnd);
    texto(20, 130, 25, "AD", vBairro);
    texto(20, 110, 25, "AE", vCEPCIDUF);
    texto(20, 25, 25, "AF", QStringLiteral("Transp: ") + vTransp);
    texto(240, 25, 25, "AG", QStringLiteral("NF: ") + vNF + QStringLiteral("  Peso: ") + vPeso);
    if (!vCEP.trimmed().isEmpty()) lib.Prn_Barcode(20, 45, 1, 65, 0, 0, 40, 98, 1, vCEP);
    if (!vNF.trimmed().isEmpty())
        lib.Prn_Barcode(240, 45, 1, 65, 0, 0, 40, 98, 1, vNF.startsWith(QStringLiteral("16")) ? u'0' + vNF : vNF);
    lib.Print_Out(1, 1, 1, 1);
    lib.ClosePrn();
}

void ImprimirEtiquetaProdutoArgox(TArgoxLibrary& lib, int Col, int Largura, const QString& Tit,
                                  const QString& CodBarras) {
    // Columns start Largura dots apart, plus 5: with Largura 350, column 2 starts at 355.
    const int x = (Col - 1) * Largura + 5;
    // Only column 1 opens the printer session; columns 2 and 3 add to the same label.
    if (Col == 1) {
        lib.CreatePrn(1, QStringLiteral("ppla.txt"));
        lib.Set_Darkness(12);
    }
    const QString id1 = Col == 1 ? QStringLiteral("AB") : Col == 2 ? QStringLiteral("AD") : QStringLiteral("AF");
    const QString id2 = Col == 1 ? QStringLiteral("AC") : Col == 2 ? QStringLiteral("AE") : QStringLiteral("AG");
    const QString arial = QStringLiteral("Arial");
    if (Tit.size() <= 25) {
        lib.Prn_Text_TrueType(x, 65, 20, arial, 1, 400, 0, 0, 0, id1, Tit, 1);
    } else {
        // A title longer than 25 characters is cut after the last space among its first 25, or at
        // 25 when there is none. The second line takes up to the next 20 characters, trimmed, and
        // anything after that is dropped.
        const int branco = int(Tit.left(25).lastIndexOf(u' '));
        const int corte = branco >= 0 ? branco + 1 : 25;
        lib.Prn_Text_TrueType(x, 67, 20, arial, 1, 400, 0, 0, 0, id1, Tit.left(corte), 1);
        lib.Prn_Text_TrueType(x, 55, 20, arial, 1, 400, 0, 0, 0, id2, Tit.mid(corte, 20).trimmed(), 1);
    }
    lib.Prn_Barcode(x, 15, 1, 65, 0, 0, 30, 98, 1, CodBarras);
    // Any column other than 1 or 2 prints and closes the label. A strip that stops at column 1 or
    // 2 stays open until FinalizarImpressaoArgox is called.
    if (Col != 1 && Col != 2) FinalizarImpressaoArgox(lib);
}

void FinalizarImpressaoArgox(TArgoxLibrary& lib) {
    lib.Print_Out(1, 1, 1, 1);
    lib.ClosePrn();
}

}  // namespace zc::labels
