#pragma once
// The text of the controller state report: capacities from the stored
// specification, software and hardware identity, IP address, the features of
// every axis and the IO cards on the CAN bus. Empty without a connection.

#include <string>

class CControllerLink;
class CLangTable;

std::string BuildStateReport(const CControllerLink& link, CLangTable& lang);
