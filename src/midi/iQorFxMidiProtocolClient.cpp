/*
 * Deregisters a client as it is destroyed, so the registry keeps no pointer to it.
 */
#include "iQorFxMidiProtocolClient.h"

#include "QorFxMidiProtocolClients.h"

iQorFxMidiProtocolClient::~iQorFxMidiProtocolClient()
{
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->removeQorFxMidiProtocolClient (this);
}
