/*
 * Defines the global signal object, constructed without a parent during static initialisation.
 */
#include "devices/monitoring/zodarovudeviv.h"

ZodarovUdeviv zodarovUdeviv;

ZodarovUdeviv::ZodarovUdeviv(QObject *parent) : QObject(parent) {}
