/* The baseline of the single-channel cycle: a plain libmodbus master reading
 * one register (channel 1, sensor 1: register 257) in a loop, as fast as
 * the line lets it.
 *
 *   modbus_client DEVICE BAUD SECONDS
 *
 * Prints one line: "requests N ok N seconds S cpu S user S". */
#include <modbus.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Processor time, user and system; in user space alone when `user`. */
static double cpu(int user) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    const double us = (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec / 1e6;
    return user ? us : us + (double)u.ru_stime.tv_sec + (double)u.ru_stime.tv_usec / 1e6;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: modbus_client DEVICE BAUD SECONDS\n");
        return 2;
    }
    const int baud = atoi(argv[2]);
    const double seconds = atof(argv[3]);
    modbus_t* ctx = modbus_new_rtu(argv[1], baud, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        fprintf(stderr, "modbus_client: %s: %s\n", argv[1], modbus_strerror(errno));
        return 1;
    }
    modbus_set_response_timeout(ctx, 1, 0);
    uint16_t value;
    /* A warm-up read, so that the timed loop starts on a quiet line. */
    modbus_read_registers(ctx, 257, 1, &value);
    long requests = 0, ok = 0;
    const double t0 = now(), c0 = cpu(0), u0 = cpu(1);
    double t = t0;
    while (t - t0 < seconds) {
        if (modbus_read_registers(ctx, 257, 1, &value) == 1) ++ok;
        ++requests;
        t = now();
    }
    printf("requests %ld ok %ld seconds %.6f cpu %.6f user %.6f\n", requests, ok, t - t0,
           cpu(0) - c0, cpu(1) - u0);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
