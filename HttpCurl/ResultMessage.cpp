/*
 * Gives failures a non-empty text, because an empty one reads as success.
 */
#include "ResultMessage.h"

namespace network {

ResultMessage ResultMessage::fail(const std::string &message)
{
    return ResultMessage(message.empty() ? std::string("Unknown Error") : message);
}

}  // namespace network
