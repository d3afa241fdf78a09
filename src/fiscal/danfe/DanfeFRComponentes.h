#pragma once
// The template DANFE components: the NF-e one (the invoicing service's default for NF-e and NFC-e)
// and the NFC-e one. They forward every print to their engine, which fills the tables and lays them
// out with the built-in templates.

#include "fiscal/danfe/DanfeFR.h"

namespace zc::fiscal::danfe {

class TRIRiNFeDANFEFR : public TRIRiNFeDANFEClass {
public:
    TRIRiNFeDANFEFR();
    ~TRIRiNFeDANFEFR() override;

    // Templates: a file name ending in ".fr3". The names of the templates shipped with other
    // installations ("report/DANFeRetrato_Basic.fr3", "report/EVENTOS.fr3", "report/INUTILIZACAO.fr3")
    // select the built-in template of that kind; another existing file selects it too.
    QString FastFile() const { return m_engine->FastFile; }
    void setFastFile(const QString& v) { m_engine->FastFile = v; }
    QString FastFileEvento() const { return m_engine->FastFileEvento; }
    void setFastFileEvento(const QString& v) { m_engine->FastFileEvento = v; }
    QString FastFileInutilizacao() const { return m_engine->FastFileInutilizacao; }
    void setFastFileInutilizacao(const QString& v) { m_engine->FastFileInutilizacao = v; }
    int EspessuraBorda = 1;
    QString MarcaDaguaMSG;

    TRIRiNFeFRClass& Engine() { return *m_engine; }

    void ImprimirDANFE(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumido(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;

    bool ContaNotasDeUm() const override { return true; }
    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFEFR"); }

private:
    friend class FRImpressao;
    std::unique_ptr<TRIRiNFeFRClass> m_engine;
};

class TRIRiNFeDANFCEFR : public TRIRiNFeDANFCEClass {
public:
    TRIRiNFeDANFCEFR();
    ~TRIRiNFeDANFCEFR() override;

    QString FastFile() const { return m_engine->FastFile; }
    void setFastFile(const QString& v) { m_engine->FastFile = v; }
    QString FastFileEvento() const { return m_engine->FastFileEvento; }
    void setFastFileEvento(const QString& v) { m_engine->FastFileEvento = v; }
    QString FastFileInutilizacao() const { return m_engine->FastFileInutilizacao; }
    void setFastFileInutilizacao(const QString& v) { m_engine->FastFileInutilizacao = v; }
    TRIRiNFeFRClass& Engine() { return *m_engine; }

    void ImprimirDANFE(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumido(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;

    bool ContaNotasDeUm() const override { return true; }
    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFCEFR"); }

private:
    friend class FRImpressao;
    std::unique_ptr<TRIRiNFeFRClass> m_engine;
};

}  // namespace zc::fiscal::danfe
