// Walks any text with the field reader as the reply readers do: groups at two levels, every field
// type and attributes. Bad values must come as the reader's own message.
#include "FuzzSupport.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/Leitor.h"

using namespace zc::fiscal::xml;

namespace {

const char* const kGroups[] = {"infProt", "protNFe", "retConsReciNFe", "infRec", "det", "ide", "a"};
const char* const kFields[] = {"cStat", "xMotivo", "dhRecbto", "nProt", "tMed", "vProd", "dEmi", "b"};

void ReadFields(TLeitor& l)
{
    for (const char* f : kFields)
        for (int t = tcStr; t <= tcDatBol; ++t)
            zcfuzz::RefusalsAllowed<ERIRiException>([&] { (void)l.rCampo(TfscTipoCampo(t), QString::fromLatin1(f)); });
    zcfuzz::RefusalsAllowed<ERIRiException>([&] { (void)l.rCampoCNPJCPF(); });
    (void)l.rAtributo(QStringLiteral("versao"));
    (void)l.rAtributo(QStringLiteral("Id"), QStringLiteral("infProt"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TLeitor l;
    l.FloatIsIntString = size > 0 && (data[0] & 1);
    zcfuzz::RefusalsAllowed<ERIRiException>([&] { l.CarregarArquivoDeTexto(zcfuzz::Bytes(data, size)); });
    l.Grupo = l.Arquivo;
    ReadFields(l);
    for (const char* g : kGroups) {
        const QString tag = QString::fromLatin1(g);
        for (int item = 1; item <= 3 && !l.rExtrai(1, tag, QString(), item).isEmpty(); ++item) {
            ReadFields(l);
            l.GroupStore();
            if (!l.rExtrai(2, QStringLiteral("a")).isEmpty()) ReadFields(l);
            l.GroupRestore();
        }
    }
    (void)l.PosLast(QStringLiteral("</"), l.Arquivo);
    return 0;
}
