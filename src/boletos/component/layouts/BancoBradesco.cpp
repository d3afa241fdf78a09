/*
 * Sets the Bradesco layout's fixed parameters on the base class and builds this bank's slip
 * number, its check digit and the barcode free field. The check digit always comes from the base
 * CalcularDigitoVerificador, and ObterDigitoFinalModulo swaps in the letter P for one modulus
 * outcome. The remittance and printed-field methods both depend on the constructor's field sizes,
 * such as the 11-digit slip number and the 4-digit agency.
 */
#include "boletos/component/layouts/BancoBradesco.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

namespace zc::boletos {

TRIRiBancoBradesco::TRIRiBancoBradesco(TRIRiBanco* AOwner) : TRIRiBancoClass(AOwner) {
    fpDigito = 2;
    fpNome = QStringLiteral("BRADESCO");
    fpNumero = 237;
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 84;
    fpLayoutVersaoLote = 42;
    fpDensidadeGravacao = QStringLiteral("06250");
    fpModuloMultiplicadorInicial = 0;
    fpModuloMultiplicadorFinal = 7;
    fpCodParametroMovimento = QStringLiteral("MX");
    fpCodigosMoraAceitos = QStringLiteral("123");
}

SlipText TRIRiBancoBradesco::ObterDigitoFinalModulo() {
    // A final modulus value of 1 gives the letter P. Every other value follows the base class
    // rule.
    if (fpModulo.ModuloFinal() == 1) return SlipText("P");
    return TRIRiBancoClass::ObterDigitoFinalModulo();
}

SlipText TRIRiBancoBradesco::DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    SlipText r;
    // Free field order: the agency digits zero-filled to 4, then the wallet and slip number as
    // stored, then the last 7 characters of the account zero-filled to 7, and a closing 0. The
    // wallet and number are not padded here, so their stored lengths set the field length.
    r.appendZeroFilled(digitosDe(c.Agencia()).view(), fpTamanhoAgencia);
    r.append(QStringView(titulo.Carteira()));
    r.append(QStringView(titulo.NossoNumero()));
    r.appendZeroFilled(QStringView(c.Conta()).right(7), 7);
    return r.append('0');
}

void TRIRiBancoBradesco::ObterNossoNumeroEDigitoRemessa(TRIRiTitulo& titulo, QString& nossoNumero,
                                                        QString& digito) {
    // Both outputs start at "0". The digit keeps that value whenever no check digit is computed.
    nossoNumero = QStringLiteral("0");
    digito = QStringLiteral("0");
    const QString& numero = titulo.NossoNumero();
    if (cedente().ResponEmissao() == tbBancoEmite) {
        const QString zeros(fpTamanhoMaximoNossoNum, u'0');
        if (!numero.isEmpty() && numero != zeros) {
            nossoNumero = numero;
            digito = CalcularDigitoVerificador(titulo).toQString();
        } else {
            // When the bank emits the slip and the number is empty or eleven zeros, the remittance
            // gets a zero string of CalcularTamMaximoNossoNumero's length, with digit 0.
            nossoNumero = QString(CalcularTamMaximoNossoNumero(titulo.Carteira(), numero), u'0');
        }
        return;
    }
    // When the beneficiary emits, the number is sent as stored. A check digit is computed only
    // when the number is non-empty.
    nossoNumero = numero;
    if (!numero.isEmpty()) digito = CalcularDigitoVerificador(titulo).toQString();
}

QString TRIRiBancoBradesco::MontarCampoNossoNumero(TRIRiTitulo& titulo) {
    // Printed form is wallet/number-digit. For example, wallet 09 and number 00000000001 print as
    // 09/00000000001- followed by the computed digit.
    return titulo.Carteira() + u'/' + titulo.NossoNumero() + u'-' + CalcularDigitoVerificador(titulo).toQString();
}

}  // namespace zc::boletos
