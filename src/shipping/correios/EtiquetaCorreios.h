#pragma once
// One row of the Correios label list (table etiquetas): an outgoing order of the branch shipped by a
// service of the contract, with its object code and pre-posting id once it has them.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::db { class Query; }

namespace zc::shipping {

// ST of a label row.
enum class StEtiqueta { Vazia = 0, Marcada = 1, Feita = 2, Erro = 3 };

struct EtiquetaCorreios {
    QDate DTATUAL;
    int NPED = 0;
    QString NSITE;
    int NF = 0;
    QString NOME;
    Money VLPED;
    QString VENDEDOR, ETIQUETA, PLP, SERVICO, TRANSP, CLIFORN, TIPO, FILIAL;
    int ENTREGA = 0;
    int ST = 0;

    static EtiquetaCorreios fromQuery(const db::Query& q);
};

// The recipient of a label: the party's own address, or the delivery address when ENTREGA > 0.
struct DestinatarioCorreios {
    QString nome, logradouro, numero, complemento, bairro, cidade, uf, cep, telefone;
};

}  // namespace zc::shipping
