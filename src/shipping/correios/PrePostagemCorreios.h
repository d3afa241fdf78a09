#pragma once
// "&Pré-Postagem" of the label list: every marked row without an object code gets one. Registered
// letters take the next numbers of the branch's range; other services a pre-posting at the API,
// with the parcel's weight and dimensions summed from the order's products (completed from the
// product's format, or asked from the user).

#include "shipping/correios/CorreiosApi.h"
#include "shipping/correios/PrePostagemBody.h"

#include <QStringList>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::shipping {

class CorreiosApi;

// A product whose weight or dimensions are missing, as the dimensions dialog shows and returns them.
struct ProdutoMedidas {
    QString nbook, titulo, isbn;
    double largura = 0, altura = 0, lombada = 0, peso = 0;
};

bool TemDimensoes(double peso, double lombada, double largura, double altura);

class PrePostagemCorreios {
public:
    PrePostagemCorreios(core::AppContext& ctx, CorreiosApi& api, const QString& filial);

    // Asks the user for a product's measures; false when cancelled. Unset: nothing is asked.
    std::function<bool(ProdutoMedidas&)> pedirDimensoes;

    struct Resultado {
        QStringList errosServico;   // shown one by one, caption "Correios"
        QString erros;              // rows that failed, shown together at the end
        QString erroToken;          // the token failure, once
    };
    // The whole run over the branch's rows dated from `inicio` on.
    Resultado BtnObterClick(const QDate& inicio);

    // The parcel of an order: false with the product lines when a product lacks measures.
    bool ChecaDimensoes(int nped, MedidasPacote* medidas, QString* erroProdutos);

    // Obtains the object code of one row: a card token, the body, the pre-posting.
    bool ObterEtiqueta(const EtiquetaCorreios& e, const MedidasPacote& m, ObjetoPostal* objeto);

private:
    bool ObterDimensoes(ProdutoMedidas& p, const QString& publisher);

    core::AppContext& m_ctx;
    CorreiosApi& m_api;
    QString m_filial;
    QString m_erroToken;
};

}  // namespace zc::shipping
