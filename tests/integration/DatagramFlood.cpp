#include "tests/integration/DatagramFlood.h"

#include "tools/pomtaro-flood/EmptyDatagrams.h"

namespace testing_support {

DatagramFlood::DatagramFlood(int port, int perSecond)
    : _thread([this, port, perSecond] { flood::SendEmptyDatagrams("127.0.0.1", "127.0.0.1", port, perSecond, _stop, _sent); })
{
}

DatagramFlood::~DatagramFlood()
{
    _stop = true;
    _thread.join();
}

}  // namespace testing_support
