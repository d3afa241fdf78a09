/*
 * Chooses and holds the bank layout object for a slip component. criarLayout maps a collection
 * type to a layout class, and every type without its own layout gets the neutral TRIRiBancoClass.
 * The constructor starts with that neutral layout, and setTipoCobranca swaps it for the new type's
 * one. The barcode conversion asks the current layout for the typed line and keeps only its
 * digits.
 */
#include "boletos/component/Banco.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/layouts/BancoBradesco.h"
#include "boletos/component/layouts/BancoBrasil.h"
#include "boletos/component/layouts/BancoItau.h"
#include "boletos/component/layouts/BancoSantander.h"
#include "boletos/component/layouts/BancoSicoob.h"
#include "boletos/component/layouts/CaixaEconomica.h"

namespace zc::boletos {

namespace {

// Several collection types share one layout: the three Banco do Brasil types all build
// TRIRiBancoBrasil, and both cobBancoSicoob and cobBancoob build TRIRiBancoSicoob. Each layout
// receives the owning TRIRiBanco.
std::unique_ptr<TRIRiBancoClass> criarLayout(TRIRiTipoCobranca tipo, TRIRiBanco* banco) {
    switch (tipo) {
    case cobBancoDoBrasil:
    case cobBancoDoBrasilAPI:
    case cobBancoDoBrasilWS: return std::make_unique<TRIRiBancoBrasil>(banco);
    case cobSantander: return std::make_unique<TRIRiBancoSantander>(banco);
    case cobCaixaEconomica: return std::make_unique<TRIRiCaixaEconomica>(banco);
    case cobBradesco: return std::make_unique<TRIRiBancoBradesco>(banco);
    case cobItau: return std::make_unique<TRIRiBancoItau>(banco);
    case cobBancoSicoob:
    case cobBancoob: return std::make_unique<TRIRiBancoSicoob>(banco);
    // Other banks have no layout in this system: the neutral one answers for them.
    default: return std::make_unique<TRIRiBancoClass>(banco);
    }
}

}  // namespace

// A null owner throws before any layout exists. Building the neutral layout here means m_layout is
// set from construction on, so the header's forwarding members can dereference it at once.
TRIRiBanco::TRIRiBanco(TRIRiBoleto* AOwner) : m_boleto(AOwner) {
    if (!AOwner) throw ERIRiBoletoException(QStringLiteral("Aowner deve ser do tipo TRIRiBoleto"));
    m_layout = std::make_unique<TRIRiBancoClass>(this);
}

TRIRiBanco::~TRIRiBanco() = default;

void TRIRiBanco::setTipoCobranca(TRIRiTipoCobranca valor) {
    // Setting the same type again keeps the current layout together with any settings already
    // written into it.
    if (valor == m_tipoCobranca) return;
    // A text equal to the old layout's default was never chosen by the user: let the new layout's
    // default take its place.
    if (m_localPagamento == m_layout->GetLocalPagamento()) m_localPagamento.clear();
    // The old layout is released before the new one is built, so only one exists at a time.
    m_layout.reset();
    m_tipoCobranca = valor;
    m_layout = criarLayout(valor, this);
}

QString TRIRiBanco::LocalPagamento() {
    // The default is fetched lazily and then stored. A bank change clears it again only while it
    // still equals that stored default.
    if (m_localPagamento.isEmpty()) m_localPagamento = m_layout->GetLocalPagamento();
    return m_localPagamento;
}

void TRIRiBanco::setLocalPagamento(const QString& v) {
    // Only trailing whitespace is cut and leading blanks stay. An all-blank text becomes empty, so
    // the next LocalPagamento call falls back to the layout's default.
    QString t = v;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    m_localPagamento = t;
}

QString TRIRiBanco::ConverterCodigoBarrasITF25ParaLinhaDigitavel(const QString& ACodigoBarras) {
    const SlipText cb(QStringView{ACodigoBarras});
    // No title is passed, only the barcode. Any separators the layout puts into the line are
    // dropped by the digit filter below.
    const SlipText linha = m_layout->MontarLinhaDigitavel(cb.view(), nullptr);
    SlipText digitos;
    for (char c : linha.view())
        if (c >= '0' && c <= '9') digitos.append(c);
    return digitos.toQString();
}

}  // namespace zc::boletos
