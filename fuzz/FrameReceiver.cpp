// The frame receiver: any bytes from the line, then a fresh transfer (the panel's identity
// and one record set, each line acknowledged) with the simulated panel. Whatever came
// before, the transfer after a restart of the receiver must arrive whole.
#include "fuzz/FuzzTarget.h"

#include "Comms/ASCIIExtraInfo.h"
#include "Comms/SimulatedConnection.h"
#include "Comms/SimulatedPanel.h"

#include <cstdlib>

BRELM_FUZZ_TARGET(FrameReceiver)
{
    Fuzz::EnsureApplication();
    tSimulatedPanel panel;
    panel.SetIdentity(3, QStringLiteral("9A28"), QStringLiteral("1"));
    const QStringList set{"80,BEGIN,3", "80,1,2,3,4", "80,2,\"Main hall\"", "80,END,3"};
    panel.StoreRecordSet(80, set);
    tSimulatedConnection connection(&panel);
    tASCIIExtraInfo transport;
    transport.UseConnection(&connection);
    QStringList received;
    transport.SetOnRcvRec([&](const QString &pRec, tASCIIXIRxObject *) { received.append(pRec); });
    if (!transport.Start())
        std::abort();

    connection.Inject(QByteArray(reinterpret_cast<const char *>(pData), qsizetype(pSize)));
    while (transport.Execute() > 0) {
    }

    transport.Start();
    received.clear();
    transport.SendString(QStringLiteral("200,WHORU,0,1234,1,0,0,5"));
    transport.Execute();
    if (received.size() != 1 || !received.first().startsWith(QLatin1String("200,IAM,3")))
        std::abort();
    received.clear();
    transport.SendString(QStringLiteral("80,REQUEST,3"));
    for (int poll = 0; poll < 20 && !received.endsWith(QStringLiteral("80,END,3")); ++poll) {
        const qsizetype before = received.size();
        transport.Execute();
        for (qsizetype i = before; i < received.size(); ++i) {
            transport.SendNotification(QStringLiteral("ACK"));
            transport.CurrentSendStatus()->SetRetryCount(0);
        }
    }
    if (received != set)
        std::abort();
    return 0;
}
