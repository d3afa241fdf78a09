// Reads any bytes as a bank return file (CNAB 400 or 240) with each bank the component knows,
// with the beneficiary checked against the settings or taken from the file.
#include "FuzzSupport.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"

#include <QBuffer>

using namespace zc::boletos;

namespace {

const TRIRiTipoCobranca kBancos[] = {cobBancoSicoob, cobBancoob,   cobBancoDoBrasil, cobSantander,
                                     cobCaixaEconomica, cobBradesco, cobItau};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    QByteArray bytes = zcfuzz::Bytes(data + 1, size - 1);
    QBuffer buf(&bytes);

    TRIRiBoleto b;
    b.Banco().setTipoCobranca(kBancos[(flags & 0x7f) % std::size(kBancos)]);
    b.setLeCedenteRetorno(flags & 0x80);
    TRIRiCedente& c = b.Cedente();
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setNome(QStringLiteral("x"));
    c.setAgencia(QStringLiteral("4321"));
    c.setConta(QStringLiteral("56789"));
    c.setContaDigito(QStringLiteral("3"));
    // Banco do Brasil reads its CNAB 400 returns with the 6- or the 7-digit agreement reader.
    c.setConvenio((flags & 0x08) ? QStringLiteral("1234567") : QStringLiteral("123456"));
    zcfuzz::RefusalsAllowed<ERIRiBoletoException>([&] { b.LerRetorno(&buf); });
    for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
        TRIRiTitulo& t = b.ListadeBoletos()[i];
        (void)t.NossoNumero();
        (void)t.OcorrenciaOriginal().Tipo();
        (void)t.ValorPago();
    }
    return 0;
}
