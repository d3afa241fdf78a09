#pragma once
// The blocks below the DANFE header, captioned as every layout prints them; the layouts pass the
// texts they computed by their own rules.

#include "fiscal/danfe/DanfeView.h"

namespace zc::fiscal::danfe {

struct TextosDestinatario {
    QString nome, documento, emissao, endereco, bairro, cep, saida, municipio, fone, uf, ie, hora;
};
DanfeBloco BlocoDestinatario(const TextosDestinatario& t);

struct TextosLocal {
    QString nome, documento, ie, endereco, bairro, cep, municipio, uf, fone;
};
DanfeBloco BlocoLocal(bool retirada, const TextosLocal& t);

struct TextosFatura {
    QString rotulo, valor, numero, original, desconto, liquido;
};
DanfeBloco BlocoFatura(const TextosFatura& t);

struct TextosImposto {
    QString vBC, vICMS, vBCST, vST, vTotTrib, vProd, vFrete, vSeg, vDesc, vOutro, vIPI, vNF;
    bool mostrarTributos = false;
};
DanfeBloco BlocoImposto(const TextosImposto& t, bool paisagem);

struct TextosVolume {
    QString quantidade, especie, marca, numeracao, pesoB, pesoL;
};
struct TextosTransporte {
    QString nome, frete, antt, placa, ufVeiculo, documento, endereco, municipio, uf, ie;
    std::vector<TextosVolume> volumes;
};
DanfeBloco BlocoTransporte(const TextosTransporte& t);

DanfeGrade GradeDuplicatas(bool paisagem);
DanfeGrade GradePagamentos(bool paisagem);

// Item columns. The discount column prints only when asked; landscape adds the ICMS ST pair.
struct OpcoesColunas {
    bool desconto = true;
    bool paisagem = false;
    bool ean = false;
    int larguraCodigo = 54;
    bool simplesNacional = false;  // "CSOSN / CST" instead of "CST"
    QString rotuloDesconto = QStringLiteral("DESCONTO");
};
std::vector<DanfeColunaItem> ColunasItens(const OpcoesColunas& o);

// ISSQN cells.
std::vector<DanfeCelula> CelulasISSQN(const QString& im, const QString& vServ, const QString& vBC, const QString& vISS);

}  // namespace zc::fiscal::danfe
