/*
 * KAV7420apHelp: the device access library of the KAV-7420 module.
 *
 * A session holds where a device is and how to reach it (address, port,
 * communities, time-out).  A feature handle, opened on a session, keeps a
 * local copy of one group of the device's values; get and set requests move
 * that copy from and to the device, accessors read and write it without any
 * network traffic.
 *
 * Conventions
 *  - Every function returns 0 for success or an error code; apSnmpGetErrorMsg
 *    gives its text.  Open functions return a handle, or 0 on failure.
 *  - Requests take a mode: AP_MODE_SYNC (4) blocks until the transfer has
 *    ended and returns its result; AP_MODE_ASYNC (2) returns at once and the
 *    completion is called later on the thread of the Qt event loop, never
 *    inside the call that started the request.  A request keeps the target
 *    its session had when it was sent.
 *  - Completion: (handle, status, message, context, device address); status 0
 *    is success; the texts belong to the library and live only during the
 *    call.  For the request functions named apPlug... the first argument is
 *    not the handle but a pointer to the record they fetched (see each).
 *  - Closing a handle cancels its requests in flight: their completions are
 *    not called.
 *  - Texts copied into fixed-width record fields are cut to fit and always
 *    end with a zero byte.
 *  - Tables are read as an AP_TABLE_PAIR: with a null buffer the call sets
 *    count; the caller allocates count records plus one zeroed byte and calls
 *    again to fill them.
 *  - Everything runs on the thread of the Qt event loop; a QCoreApplication
 *    must exist before apInitSnmpLibrary.
 */
#ifndef KAV7420APHELP_H
#define KAV7420APHELP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AP_EXPORT __attribute__((visibility("default")))

typedef int32_t AP_HANDLE;

typedef int (*AP_CALLBACK)(intptr_t handle, int status, const char* message, void* context,
                           const char* address);

enum { AP_MODE_ASYNC = 2, AP_MODE_SYNC = 4 };

typedef struct AP_TABLE_PAIR {
  int32_t count;
  void* buffer;
} AP_TABLE_PAIR;

/* ---- error codes ---- */
enum {
  AP_OK = 0,
  AP_E_TIMEOUT = -1,        /* no answer: unreachable device or wrong community */
  AP_E_HANDLE = -2,         /* not an open handle of the right kind */
  AP_E_SEND = -3,           /* the request could not be sent */
  AP_E_ADDRESS = -4,        /* the session's address or port is not usable */
  AP_E_NOT_INIT = -5,       /* apInitSnmpLibrary has not run */
  AP_E_ARGUMENT = -6,       /* a bad argument */
  AP_E_BAD_ANSWER = -7,     /* an answer that does not fit the request */
  AP_E_WRONG_TYPE = -8,     /* a value of another type than the object has */
  AP_E_NO_SUCH_OBJECT = -9, /* the device lacks an object the request needs */
  AP_E_NOTHING_TO_SET = -10,
  AP_E_UNSUPPORTED = -11,
  AP_E_TRANSFER = -12,      /* the device could not complete a file transfer */
  /* An error status n (1 to 18) in the device's answer is reported as
     AP_E_STATUS_BASE - n, so -101 (tooBig) to -118 (inconsistentName). */
  AP_E_STATUS_BASE = -100,
  AP_E_NO_FEATURE_HANDLE = -600, /* used by the module: a page without its handle */
  AP_WRONG_IMAGE = 500            /* completion status: the file is no firmware image for the device */
};

/* ---- library and sessions ---- */
AP_EXPORT int apInitSnmpLibrary(void);
AP_EXPORT int apUninitSnmpLibrary(void);
AP_EXPORT AP_HANDLE apSnmpOpenSession(int number, const char* ident);
AP_EXPORT int apSnmpSetSession(AP_HANDLE session, int port, const char* readCommunity,
                               const char* writeCommunity, int timeoutMs, const char* address,
                               int flag);
/* How many times a request of the session is sent again after its time-out
   before the device counts as silent (0 to 10; 0 until set).  Like the other
   parameters, requests keep the value their session had when they started. */
AP_EXPORT int apSnmpSetRetries(AP_HANDLE session, int retries);
AP_EXPORT int apHandleClose(AP_HANDLE handle);
/* Chooses the value groups the following requests of the handle cover.
   flag 0 replaces the mask before a read, 1 before a write; both replace it. */
AP_EXPORT int apStyleModify(AP_HANDLE handle, uint32_t mask, int flag);
AP_EXPORT int apSnmpSendGetRequest(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode,
                                   int reserved);
AP_EXPORT int apSnmpSendSetRequest(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode,
                                   int reserved);
/* Fills buffer (256 bytes) with the text of an error code. */
AP_EXPORT int apSnmpGetErrorMsg(int code, char* buffer);

/* ---- device information ---- */
#define AP_DEVICE_INFO_SIZE 32228

/* Selector 0: the full device information. */
typedef struct AP_DEVICE_INFO {
  int32_t selector;             /* 0 */
  int32_t bandCount;            /* 4 */
  char reserved0[88];           /* 8 */
  char ipAddress[20];           /* 96 */
  char subnetMask[20];          /* 116 */
  char gateway[20];             /* 136 */
  char firmwareVersion[1024];   /* 156 */
  char reserved1[2084];         /* 1180 */
  char apArrayName[1024];       /* 3264 */
  char apArrayRole[1024];       /* 4288 */
  char apArrayLocation[1024];   /* 5312 */
  int32_t cpuUtilization;       /* 6336 */
  int32_t memUtilization;       /* 6340 */
  char ethernetMac[20];         /* 6344 */
  char wlanMac[2][20];          /* 6364 / 6384: primary SSID, 2.4 GHz / 5 GHz */
  char firstSsidMac[2][20];     /* 6404 / 6424 */
  char lastSsidMac[2][20];      /* 6444 / 6464 */
  char ssidMac[3][2][20];       /* 6484: additional SSIDs 1 to 3, 2.4 GHz then 5 GHz */
  char ssid[2][1024];           /* 6604 / 7628 */
  char channel[2][1024];        /* 8652 / 9676 */
  char dataRate[2][1024];       /* 10700 / 11724 */
  char opMode[2][1024];         /* 12748 / 13772 */
  char radioState[2][1024];     /* 14796 / 15820: "on" or "off" */
  char reserved2[2048];         /* 16844 */
  char currentBand[1024];       /* 18892: "band2dot4gHz" or "band5gHz" */
  char reserved3[1024];         /* 19916 */
  char security[2][1024];       /* 20940 / 21964 */
  char reserved4[2048];         /* 22988 */
  char modelName[1024];         /* 25036 */
  char systemTime[1024];        /* 26060 */
  char upTime[1024];            /* 27084 */
  char systemName[1024];        /* 28108 */
  char location[1024];          /* 29132 */
  char bandState[2][1024];      /* 30156 / 31180: "enabled" or "disabled" */
  char reserved5[24];           /* 32204 */
} AP_DEVICE_INFO;

/* Selector 2: the wired IP settings, in the same 32228 bytes. */
typedef struct AP_LAN_INFO {
  int32_t selector;  /* 2 */
  int32_t reserved0[2];
  int32_t addressMode; /* 12: 0 static, 1 DHCP */
  char reserved1[20];
  char ipAddress[20];  /* 36 */
  char subnetMask[20]; /* 56 */
  char gateway[20];    /* 76: "N/A" when there is none */
  char reserved2[AP_DEVICE_INFO_SIZE - 96];
} AP_LAN_INFO;

AP_EXPORT AP_HANDLE apSysDeviceInforOpen(AP_HANDLE session, int reserved);
/* Fills a 32228-byte record in the layout its first field selects (0 or 2). */
AP_EXPORT int apSysDeviceGetInfor(AP_HANDLE handle, void* record);
/* Takes the writable values of a record into the local copy: selector 2 the
   LAN settings, selector 0 the system name and location. */
AP_EXPORT int apSysDeviceSetInfor(AP_HANDLE handle, const void* record);

/* ---- system commands and firmware version ---- */
AP_EXPORT AP_HANDLE apSysCommandObjOpen(AP_HANDLE session, int reserved);
AP_EXPORT int apSysCommandObjClose(AP_HANDLE handle);
/* Queues a command (0 restart, 1 factory defaults, 2 save and activate,
   3 discard changes, 4 clear the language pack); the next get or set request
   of the handle sends it, waiting at most timeMs for the device's answer. */
AP_EXPORT int apSysCommand(AP_HANDLE handle, int code, int timeMs);
/* Makes the device transfer a file with an FTP server (kind 3 store its
   configuration file, 7 fetch a file into its staging area, 8 check and
   write the fetched file as its firmware, 9 restart with it, 10 keep a copy
   of its configuration file and the server, account and file name given,
   11 store that copy there (the texts are empty), 12 take the fetched file
   as its configuration, without restarting).  The completion comes when
   the device reports the transfer ended (status 0, AP_WRONG_IMAGE, or an
   error with the device's message) or after timeoutMs; for kind 9 as soon as
   the device took the command. */
AP_EXPORT int apPlugSysUpGradeFTPEx(AP_HANDLE handle, int kind, const char* server, const char* user,
                                    const char* password, const char* fileName, int timeoutMs,
                                    AP_CALLBACK callback, void* context, int mode);
/* maintenance pages: file transfers of the settings window */
/* Makes the device move a file with an FTP server: kind 0 fetch and install
   a firmware image (the device restarts), 1 fetch an SSL certificate, 2 fetch
   an SSL key, 3 fetch a configuration file and take it (the device
   restarts), 4 store its configuration file, 5 fetch an ACL file, 6 store
   the ACL file, 13 fetch a language pack.  The completion's status is 0,
   AP_WRONG_IMAGE for a firmware image that is not for this device, or an
   error with the device's message; a failed transfer changes nothing on the
   device. */
AP_EXPORT int apSysUpGradeFTP(AP_HANDLE handle, int kind, const char* server, const char* user,
                              const char* password, const char* fileName, int timeoutMs,
                              AP_CALLBACK callback, void* context, int mode);
/* Copies the firmware version of the last read into buffer (size bytes). */
AP_EXPORT int apSysGetFWversion(AP_HANDLE handle, char* buffer, int size);
/* Reads the firmware version; the completion's first argument is the
   version text. */
AP_EXPORT int apPlugGetFWVervion(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);

/* ---- statistics ---- */
typedef struct AP_TRAFFIC_DIGEST {
  int32_t band;           /* 0: 0 for 2.4 GHz, 1 for 5 GHz */
  int32_t reserved0;
  int32_t clients;        /* 8: associated clients */
  char reserved1[92];
  int32_t txPackets;      /* 104 */
  int32_t reserved2;
  int32_t rxPackets;      /* 112 */
  int32_t reserved3;
  char ipAddress[20];     /* 120 */
  char wlanMac[20];       /* 140 */
} AP_TRAFFIC_DIGEST;

AP_EXPORT AP_HANDLE apStatisticOpen(AP_HANDLE session, int reserved);
/* Reads the traffic digest; the completion's first argument points at an
   AP_TRAFFIC_DIGEST. */
AP_EXPORT int apPlugGetTriffic(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);

/* ---- statistics page: traffic counters ---- */
/* Ethernet counters (112 bytes).  cleared belongs to the caller: the
   library neither reads nor writes it. */
typedef struct AP_ETH_STATISTICS {
  int32_t cleared;          /* 0 */
  int32_t reserved0[2];
  uint32_t txPackets;       /* 12 */
  uint32_t txBytes;         /* 16 */
  uint32_t txDropped;       /* 20 */
  int32_t reserved1[4];
  uint32_t rxPackets;       /* 40 */
  uint32_t rxBytes;         /* 44 */
  uint32_t rxDropped;       /* 48 */
  int32_t reserved2;
  uint32_t rxMulticast;     /* 56 */
  uint32_t rxBroadcast;     /* 60 */
  int32_t reserved3[4];
  uint32_t lengths[7];      /* 80: 64, 65-127, 128-255, 256-511, 512-1023, 1024-1518, 1519 and more */
  int32_t reserved4;
} AP_ETH_STATISTICS;

/* Wireless counters (1168 bytes): pairs of 2.4 GHz then 5 GHz values;
   cleared belongs to the caller as above. */
typedef struct AP_WLAN_STATISTICS {
  int32_t reserved0;
  int32_t cleared;           /* 4 */
  uint32_t txPackets[2];     /* 8 */
  uint32_t txBytes[2];       /* 16 */
  uint32_t txDropped[2];     /* 24 */
  uint32_t txRetries[2];     /* 32 */
  int32_t reserved1[2];
  uint32_t rxPackets[2];     /* 48 */
  uint32_t rxBytes[2];       /* 56 */
  uint32_t rxDropped[2];     /* 64 */
  uint32_t phyErrors[2];     /* 72 */
  uint32_t micErrors[2];     /* 80 */
  uint32_t decryptErrors[2]; /* 88 */
  uint32_t crcErrors[2];     /* 96 */
  int32_t reserved2[266];
} AP_WLAN_STATISTICS;

/* Copies the counters of the last read into the records given (either may
   be null, not both); a radio the device lacks leaves its values as they
   were. */
AP_EXPORT int apStatisticInfor(AP_HANDLE handle, AP_WLAN_STATISTICS* wlan, AP_ETH_STATISTICS* eth);
/* Marks the counters for clearing (0 Ethernet, 1 wireless); the next set
   request with the matching clear mask clears them on the device. */
AP_EXPORT int apStatisticInforClear(AP_HANDLE handle, int which);

/* ---- wireless ---- */
typedef struct AP_BASIC_CONFIG {
  char reserved0[2058];
  char ssid[2048];            /* 2058 */
  char channel[2048];         /* 4106 */
  char reserved1[2];
  int32_t band;               /* 6156: 0 for 2.4 GHz, 1 for 5 GHz */
  int32_t reserved2;
  int32_t authentication;     /* 6164: security summary, 1 open ... 11 WEP */
  int32_t reserved3;
  int32_t opMode;             /* 6172: 1 access point ... 5 repeater */
  int32_t reserved4;
  int32_t full;               /* 6180: 1 when no more clients are accepted */
  int32_t reserved5;
  char name[1024];            /* 6188: system name */
} AP_BASIC_CONFIG;

AP_EXPORT AP_HANDLE apWirelessOpen(AP_HANDLE session, int reserved);
/* Reads the digest of the basic wireless configuration, on a wireless or a
   device-information handle; the completion's first argument points at an
   AP_BASIC_CONFIG. */
AP_EXPORT int apPlugGetBasicConfig(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);

/* Band codes of the wireless accessors. */
enum { AP_BAND_24GHZ = 1, AP_BAND_5GHZ = 2 };

/* The band the device works on (1 or 2): the band chosen with
   apWirelessSetCurBand on this handle, else the band of its first radio as
   last read; an error code when the handle is not a wireless handle. */
AP_EXPORT int apWirelessGetCurBand(AP_HANDLE handle);
/* Chooses the band the handle's following Set calls are meant for. */
AP_EXPORT int apWirelessSetCurBand(AP_HANDLE handle, int band);
/* 1 for a single-band device, 2 for a dual-band device (as last read). */
AP_EXPORT int apWirelessGetBandCount(AP_HANDLE handle);
/* Operation mode of a band: 0 access point, 1 WDS with AP, 2 WDS,
   3 wireless client, 4 repeater.  second (may be null) receives 0. */
AP_EXPORT int apWirelessGetApMode(AP_HANDLE handle, int band, int reserved, int32_t* mode, int32_t* second);
AP_EXPORT int apWirelessSetApMode(AP_HANDLE handle, int band, int reserved, int mode);
/* Channel, automatic selection (non-zero: on) and width (1 20 MHz,
   2 automatic 20/40 MHz); null outputs are skipped. */
AP_EXPORT int apWirelessGetChannel(AP_HANDLE handle, int band, int reserved, int32_t* channel, int32_t* automatic,
                                   int32_t* width);
AP_EXPORT int apWirelessSetChannel(AP_HANDLE handle, int band, int reserved, int channel, int automatic, int width);
/* The device's lists of a band, one line each, entries separated by
   blanks, into 256-byte buffers (null skips one): a the channels of the
   access point, client and repeater modes, b those of the WDS modes (empty
   when they are a's), c the data rates ("Auto" first), d the multicast
   rates (legacy up to "54", then 802.11n). */
AP_EXPORT int apWirelessGetList(AP_HANDLE handle, int band, char* a, char* b, char* c, char* d, int reserved1,
                                int reserved2);
/* The device's country code into a 256-byte buffer and its regulatory
   application (2: the outdoor application of the 5 GHz band). */
AP_EXPORT int apWirelessGetApplication(AP_HANDLE handle, char* country, int32_t* application);
/* Chooses the application of a band by its list index: band 2, 0 indoor
   and 1 outdoor; band 1 has one application and changes nothing. */
AP_EXPORT int apWirelessSetApplication(AP_HANDLE handle, int band, int application);
/* SSIDs a band supports, the primary SSID included. */
AP_EXPORT int apWirelessMultiSSIDCount(AP_HANDLE handle, int band);

/* Security of one SSID.  authentication: 0 none, 1 open system, 2 shared
   key, 3 open system and shared key, 4 WPA-Personal, 5 WPA-Enterprise,
   6 802.1x.  The detail record holds one block per kind of authentication;
   a get fills all of it, a set takes the block of its authentication. */
#define AP_SECURITY_DETAIL_SIZE 1088

typedef struct AP_WEP_SETTINGS {
  int32_t reserved0;
  int32_t encryption;   /* 4: 0 disabled, 1 enabled */
  int32_t keyType;      /* 8: 1 ASCII, 2 HEX */
  int32_t keySize;      /* 12: bits, 64 or 128 */
  int32_t keyIndex;     /* 16: 1 to 4 */
  char key[52];         /* 20 */
  int32_t reserved1;
} AP_WEP_SETTINGS;      /* 76 bytes */

typedef struct AP_WPA_PERSONAL_SETTINGS {
  int32_t reserved0;
  int32_t wpaMode;          /* 4: 0 WPA or WPA2, 1 WPA2 only, 2 WPA only */
  int32_t cipher;           /* 8: 1 TKIP or AES, 2 AES, 3 TKIP */
  int32_t groupKeyInterval; /* 12: seconds */
  char passphrase[128];     /* 16 */
  int32_t keyRenewal;       /* 144: 0 manual, 1 periodical */
  int32_t renewalDay;       /* 148: 0 Sunday to 6 Saturday */
  char renewalTime[12];     /* 152: "HH:MM" */
  int32_t renewalHours;     /* 164 */
  char currentKey[128];     /* 168 */
  int32_t opMode;           /* 296: the operation mode (0 access point); in any
                               other mode the fields from keyRenewal to
                               currentKey are not written */
  int32_t reserved1;
} AP_WPA_PERSONAL_SETTINGS; /* 304 bytes */

typedef struct AP_RADIUS_SETTINGS {
  int32_t reserved0;
  int32_t wpaMode;          /* 4 */
  int32_t cipher;           /* 8 */
  int32_t groupKeyInterval; /* 12: seconds; 802.1x: the key update interval */
  int32_t keyInterval;      /* 16: 802.1x key update interval, as read */
  int32_t nap;              /* 20 */
  char reserved1[12];
  char server[20];          /* 36: dotted, "0.0.0.0" for none */
  int32_t port;             /* 56 */
  char secret[128];         /* 60 */
} AP_RADIUS_SETTINGS;       /* 188 bytes */

typedef struct AP_SECURITY_DETAIL {
  AP_WEP_SETTINGS wep;                   /* 0 */
  AP_WPA_PERSONAL_SETTINGS wpaPersonal;  /* 76 */
  AP_RADIUS_SETTINGS radius;             /* 380 */
  char reserved[AP_SECURITY_DETAIL_SIZE - 568];
} AP_SECURITY_DETAIL;

typedef struct AP_SECURITY_REQUEST {
  int32_t reserved;
  int32_t authentication;
  /* get: the whole detail record; set: the block of the authentication
     (wep, wpaPersonal or radius) or null */
  void* detail;
} AP_SECURITY_REQUEST;

/* Returns the security summary code (0 none ... 11 WEP) and the
   authentication; request (may be null) receives the details.  ssid 0 is
   the primary SSID; the others belong to the multi-SSID accessors. */
AP_EXPORT int apWirelessGetSecurity(AP_HANDLE handle, int band, int ssid, int32_t* authentication,
                                    AP_SECURITY_REQUEST* request);
AP_EXPORT int apWirelessSetSecurity(AP_HANDLE handle, int band, int ssid, int authentication,
                                    const AP_SECURITY_REQUEST* request);

/* ---- basic wireless page: SSID, WDS peers, MAC clone, multiple SSIDs,
   feature states, site surveys ---- */
/* SSID ssidIndex of a band (0 the primary SSID, 1 to 7 the additional
   ones) into a 256-byte buffer and whether it is broadcast (1) or hidden
   (0); unused (may be null) receives 0. */
AP_EXPORT int apWirelessGetSSID(AP_HANDLE handle, int band, int ssidIndex, char* ssid, int32_t* unused,
                                int32_t* visible);
/* length: the characters of ssid to take (at most 32). */
AP_EXPORT int apWirelessSetSSID(AP_HANDLE handle, int band, int ssidIndex, const char* ssid, int length, int visible);
/* WDS peers of a band: up to four addresses of 12 hexadecimal digits
   separated by blanks, into a buffer of 256 bytes; count receives how many. */
AP_EXPORT int apWirelessGetWDSList(AP_HANDLE handle, int band, int reserved, int32_t* count, char* peers);
/* count: the addresses in peers (at most 4); each must be 12 hexadecimal
   digits ("000000000000" for an empty place). */
AP_EXPORT int apWirelessSetWDSList(AP_HANDLE handle, int band, int reserved, int count, const char* peers);
/* MAC clone of a wireless client: enable 0/1, source 1 automatic or
   2 manual, the address (12 hexadecimal digits) into a 20-byte buffer. */
AP_EXPORT int apWirelessGetMacClone(AP_HANDLE handle, int band, int32_t* enable, int32_t* source, char* mac,
                                    int reserved);
AP_EXPORT int apWirelessSetMacClone(AP_HANDLE handle, int band, int enable, int source, const char* mac);
/* Multiple SSIDs of a band: state 1 enabled, 0 disabled; priority (may be
   null) the priority switch, 1 on. */
AP_EXPORT int apWirelessGetMultiSSID(AP_HANDLE handle, int band, int32_t* state, int32_t* priority, int reserved2);
/* States of the features an operation mode switches off: VLAN, AP array,
   web redirection and one not used (0); non-zero is enabled. */
AP_EXPORT int apWirelessGetFunctionState(AP_HANDLE handle, int band, int32_t* vlan, int32_t* apArray,
                                         int32_t* webRedirect, int32_t* fourth);

/* Monitor kind 3: access points a wireless client radio surveyed. */
typedef struct AP_CLIENT_SURVEY {
  int32_t band;          /* 0: 1 2.4 GHz, 2 5 GHz */
  char reserved0[1028];
  int32_t channel;       /* 1032 */
  int32_t signal;        /* 1036: percent */
  char bssid[20];        /* 1040 */
  char security[1024];   /* 1060 */
  char ssid[1032];       /* 2084 */
} AP_CLIENT_SURVEY;      /* 3116 bytes */

/* Monitor kind 4: access points a WDS radio surveyed. */
typedef struct AP_WDS_SURVEY {
  int32_t band;          /* 0 */
  int32_t reserved0;
  int32_t channel;       /* 8 */
  int32_t signal;        /* 12: percent */
  char bssid[20];        /* 16 */
  char security[1024];   /* 36 */
  char ssid[1024];       /* 1060 */
} AP_WDS_SURVEY;         /* 2084 bytes */

/* Monitor kind 8: wired stations a wireless client may clone. */
typedef struct AP_MAC_SCAN {
  int32_t index;         /* 0 */
  char mac[20];          /* 4: 12 hexadecimal digits */
} AP_MAC_SCAN;           /* 24 bytes */

/* ---- performance page: the radio parameters of a band ---- */
typedef struct AP_PERFORMANCE {
  int32_t bandCount;        /* 0: the library puts the band count here */
  int32_t opMode;           /* 4: the library puts the band's operation mode here */
  int32_t reserved0;        /* 8: kept as the caller has it */
  int32_t beaconInterval;   /* 12: 25 to 500 */
  int32_t dtimInterval;     /* 16: 1 to 15 */
  int32_t reserved1;        /* 20 */
  int32_t reserved2;        /* 24 */
  int32_t txPower;          /* 28: 1 100%, 2 50%, 3 25%, 4 12.5% */
  int32_t ackTimeout;       /* 32: microseconds, 48 to 200 (2.4 GHz), 25 to 200 (5 GHz) */
  int32_t radio;            /* 36: 1 on (its first byte is 1), 0 off */
  int32_t wirelessMode;     /* 40: one band 6, 3, 2 (2.4 GHz) or 9, 7, 8 (5 GHz);
                               two bands read as 1 to 3 (mixed n, without n, n only);
                               a set takes the band's codes (two bands: 1 to 3 too) */
  int32_t shortGi;          /* 44: 0 / 1 */
  int32_t wmm;              /* 48: 0 / 1 */
  int32_t igmpSnooping;     /* 52: 0 / 1 */
  int32_t connectionLimit;  /* 56: 0 / 1 */
  int32_t userLimit;        /* 60: 0 to 64 */
  int32_t utilization;      /* 64: 0, 2, 4, 6, 8, 10 (tens of percent) */
  char dataRate[10];        /* 68: "Auto" or a rate of the band's list C ("54") */
  char multicastRate[12];   /* 78: an entry of list D or "Disable" */
  char reserved3[2];
} AP_PERFORMANCE;           /* 92 bytes */

/* Fills the record of a band from the last read; reserved fields are left
   as the caller has them. */
AP_EXPORT int apWirelessGetPerformance(AP_HANDLE handle, int band, int reserved, AP_PERFORMANCE* record);
/* Takes the record's values for the next set request; a value outside its
   range changes nothing and gives AP_E_ARGUMENT.  bandCount, opMode and the
   reserved fields are not written. */
AP_EXPORT int apWirelessSetPerformance(AP_HANDLE handle, int band, int reserved, const AP_PERFORMANCE* record);
/* ---- multi-SSID page ----
   SSID index 0 is the primary SSID, 1 to 7 the additional SSIDs of the
   band.  apWirelessGetSSID / SetSSID and apWirelessGetSecurity /
   SetSecurity take it after the band as well.  An additional SSID with WEP
   uses one of the band's four keys (its key index): setting its key sets
   that key for every SSID of the band that uses it. */
/* Whether SSID i of a band is in use (1) or not (0); the primary SSID is
   always in use. */
AP_EXPORT int apWirelessGetMssIndividualState(AP_HANDLE handle, int band, int ssidIndex, int32_t* state);
/* Takes an additional SSID into use (1) or out of it (0); not the primary. */
AP_EXPORT int apWirelessSetMssIndividualState(AP_HANDLE handle, int band, int ssidIndex, int state);
/* WMM (0/1) and priority (0 to 7) of SSID i; null outputs are skipped. */
AP_EXPORT int apWirelessGetMultiParamiter(AP_HANDLE handle, int band, int ssidIndex, int32_t* wmm, int32_t* priority);
AP_EXPORT int apWirelessSetMultiParamiter(AP_HANDLE handle, int band, int ssidIndex, int wmm, int priority);
/* Multiple SSIDs of a band on (1) or off (0), and the priority switch. */
AP_EXPORT int apWirelessSetMultiSSID(AP_HANDLE handle, int band, int state, int priority, int reserved);
/* Security summary codes (as apWirelessGetSecurity returns them) of SSIDs
   0 to 7 of a band into codes[8]; an SSID not in use reads 0. */
AP_EXPORT int apWirelessGetMultiSsidAuthentication(AP_HANDLE handle, int32_t* codes, int band);
/* The "WDS with AP" rule: for each additional SSID i of 1 to 3 whose
   resets[i] is 1 the SSID's security becomes open system without
   encryption; resets[0] is not used. */
AP_EXPORT int apWirelessSetMultiSsidAuthentication(AP_HANDLE handle, const int32_t* resets, int band);

/* ---- AP array ---- */
AP_EXPORT AP_HANDLE apAdvAPArrayOpen(AP_HANDLE session, int reserved);
/* Operation mode of a band numbered 1 (access point) to 5 (repeater). */
AP_EXPORT int apAdvAPArrayApModeGet(AP_HANDLE handle, int band, int32_t* mode);
/* The array settings: enable (0/1), role (1 master, 2 backup master,
   3 slave, 0 none), whether the device may scan for arrays (0/1), and the
   name and password into buffers of 256 bytes; null outputs are skipped. */
AP_EXPORT int apAdvAPArrayGet(AP_HANDLE handle, int32_t* enable, int32_t* role, int32_t* scanAllowed,
                              char* name, char* password);
/* Name and password: at most 32 characters (AP_E_ARGUMENT otherwise). */
AP_EXPORT int apAdvAPArraySet(AP_HANDLE handle, int enable, int role, const char* name, const char* password);

/* Synchronised parameters: 1 where the array's members synchronise the
   parameter, 0 where not, in the order of the AP array page. */
#define AP_ARRAY_SYNC_PARAMETERS 33
typedef struct AP_ARRAY_SYNC {
  int32_t parameter[AP_ARRAY_SYNC_PARAMETERS];
} AP_ARRAY_SYNC;          /* 132 bytes */
AP_EXPORT int apAdvAPArrayParamatersGet(AP_HANDLE handle, AP_ARRAY_SYNC* sync);
AP_EXPORT int apAdvAPArrayParamatersSet(AP_HANDLE handle, const AP_ARRAY_SYNC* sync);

/* The array scan (apSysMonitorOpen kind 6): arrays found and the members of
   the device's own array. */
typedef struct AP_ARRAY_INFO {
  int32_t index;          /* 0: row, from 1 */
  char name[1024];        /* 4 */
  char masterIp[20];      /* 1028 */
  char mac[20];           /* 1048 */
  int32_t masters;        /* 1068 */
  int32_t backupMasters;  /* 1072 */
  int32_t slaves;         /* 1076 */
  int32_t total;          /* 1080 */
} AP_ARRAY_INFO;          /* 1084 bytes */
typedef struct AP_ARRAY_MEMBER {
  int32_t index;          /* 0: row, from 1 */
  int32_t role;           /* 4: 1 master, 2 backup master, 3 slave */
  char ip[20];            /* 8 */
  char mac[20];           /* 28 */
  char location[1024];    /* 48 */
} AP_ARRAY_MEMBER;        /* 1072 bytes */
/* What apSysMonitorQueryInfor takes (cast to AP_TABLE_PAIR*) on a kind 6
   monitor: with null buffers it sets both counts; otherwise it fills at
   most the counts given and sets how many it wrote. */
typedef struct AP_ARRAY_SCAN_QUERY {
  int32_t arrayCount;
  int32_t memberCount;
  void* arrayBuffer;      /* AP_ARRAY_INFO records */
  void* memberBuffer;     /* AP_ARRAY_MEMBER records */
} AP_ARRAY_SCAN_QUERY;

/* ---- filter ---- */
AP_EXPORT AP_HANDLE apAdvFilterOpen(AP_HANDLE session, int reserved);
/* WLAN partition of a band: link integrity and Ethernet-to-WLAN access
   (0/1), the operation mode numbered 1 to 5, the multiple-SSID state, and
   in partition {count, buffer of int32} the codes of SSIDs 0 to 7 (0
   enabled, 1 disabled, 2 guest mode); count says how many fit and receives
   how many were written (8; with a null buffer only the count). */
AP_EXPORT int apAdvFilterWLANPartitionGet(AP_HANDLE handle, int band, int32_t* linkIntegrity, int32_t* ethToWlan,
                                          int32_t* opMode, int32_t* multiSsid, AP_TABLE_PAIR* partition);
/* MAC filter and WLAN partition page */
/* One address of the wireless access control list (1032 bytes). */
typedef struct AP_ACL_ENTRY {
  int32_t band;          /* 0: the list's band; the device keeps one list, band 1's */
  int32_t entry;         /* 4: the row of the device's table */
  char mac[1024];        /* 8: as the device keeps it, 12 hexadecimal digits or
                                with ":" between pairs */
} AP_ACL_ENTRY;
/* The band the filter settings apply to (1 2.4 GHz, 2 5 GHz). */
AP_EXPORT int apFilterBandGet(AP_HANDLE handle, int32_t* band);
AP_EXPORT int apFilterBandSet(AP_HANDLE handle, int band);
/* Access control of a band: mode (1 accept only the listed clients,
   2 reject them, 3 disabled) and the list as AP_ACL_ENTRY records
   ({count, buffer}, see Tables); null outputs are skipped. */
AP_EXPORT int apAdvFilterACLGet(AP_HANDLE handle, int band, int32_t* mode, AP_TABLE_PAIR* table);
AP_EXPORT int apAdvFilterACLSet(AP_HANDLE handle, int band, int mode);
/* Appends an address (12 hexadecimal digits, or pairs separated by ":"; a
   group address is refused) with the next set request.  AP_E_ARGUMENT for
   another text, an address already listed (any case or separator), or a
   list that holds AP_MAX_ACL_ENTRIES. */
#define AP_MAX_ACL_ENTRIES 256
AP_EXPORT int apAdvFilterACLAdd(AP_HANDLE handle, int band, int reserved, const char* mac);
/* Removes the listed address equal to mac (any case or separator) with the
   next set request; AP_E_ARGUMENT when it is not listed. */
AP_EXPORT int apAdvFilterACLDetete(AP_HANDLE handle, int band, const char* mac);
/* Which of the eight SSIDs of a band are on (1) or off (0), SSID 0 the
   primary one, into {count, buffer of int32} as for the partition codes. */
AP_EXPORT int apAdvFilterWLANSssidStateGet(AP_HANDLE handle, int band, AP_TABLE_PAIR* states);
/* Takes link integrity and Ethernet-to-WLAN access (0/1) and the eight
   partition codes of {8, buffer of int32} (0 enabled, 1 disabled, 2 guest
   mode); AP_E_ARGUMENT for another count or code. */
AP_EXPORT int apAdvFilterWLANPartitionSet(AP_HANDLE handle, int band, int linkIntegrity, int ethToWlan,
                                          const AP_TABLE_PAIR* partition);

/* ---- administration (admin page) ---- */
AP_EXPORT AP_HANDLE apSysAdministratorOpen(AP_HANDLE session, int reserved);
/* The states of the features a VLAN limit on administration conflicts with
   (VLAN, web redirection, network access protection: 0 off) and the
   device's lock on the limits (4: they cannot be switched); null outputs
   are skipped. */
AP_EXPORT int apSysLimitAdminFunctionStatusGet(AP_HANDLE handle, int32_t* vlan, int32_t* webRedirect,
                                               int32_t* nap, int32_t* lock);
/* Administrator limits: VLAN limit (0/1), its VLAN identifier, IP limit
   (0/1) and into ranges (size bytes, at least 1) the address ranges as
   blank-separated words, a first and a last address per range; count (may
   be null) receives the number of ranges. */
AP_EXPORT int apSysLimitAdministratorGet(AP_HANDLE handle, int32_t* vlanLimit, int32_t* vlanId, int32_t* ipLimit,
                                         char* ranges, int32_t* count);
AP_EXPORT int apSysLimitAdministratorSet(AP_HANDLE handle, uint8_t vlanLimit, int vlanId, uint8_t ipLimit,
                                         int reserved);
/* Appends a range (at most 4; AP_E_ARGUMENT beyond, or for texts that are
   no dotted addresses). */
AP_EXPORT int apSysLimitAdministratorAdd(AP_HANDLE handle, const char* from, const char* to);
/* Removes range number item (1 to the number of ranges). */
AP_EXPORT int apSysLimitAdministratorDelete(AP_HANDLE handle, int item);
/* System name and location into 256-byte buffers. */
AP_EXPORT int apSysNameSettingGet(AP_HANDLE handle, char* name, char* location);
AP_EXPORT int apSysNameSettingSet(AP_HANDLE handle, const char* name, const char* location);
/* Login name and password into 256-byte buffers. */
AP_EXPORT int apSysLoginGet(AP_HANDLE handle, char* name, char* password);
AP_EXPORT int apSysLoginSet(AP_HANDLE handle, const char* name, const char* password);
/* Trap status (0/1) and the trap server address (30-byte buffer). */
AP_EXPORT int apSysTrapSettingGet(AP_HANDLE handle, int32_t* status, char* server);
AP_EXPORT int apSysTrapSettingSet(AP_HANDLE handle, uint8_t status, const char* server);
/* Console status (0/1), protocol (0 Telnet, 1 SSH), time-out index (0 one
   minute, 1 three, 2 five, 3 ten, 4 fifteen, 5 never) and the ping control
   status (0/1).  A console switched off keeps no protocol: it reads back as
   Telnet. */
AP_EXPORT int apSysConsolSettingGet(AP_HANDLE handle, int32_t* status, int32_t* protocol, int32_t* timeout,
                                    int32_t* ping);
AP_EXPORT int apSysConsolSettingSet(AP_HANDLE handle, uint8_t status, int protocol, int timeout, uint8_t ping);

/* ---- time and date (time page) ---- */
AP_EXPORT AP_HANDLE apSysTimeConfigOpen(AP_HANDLE session, int reserved);
/* NTP status (0/1), NTP server (20 bytes), the device's clock (256 bytes),
   daylight saving status (0/1), its offset (0 -2:00 ... 7 +2:00), its dates
   (256 bytes: eight texts separated by commas), the time zone (1 to 75)
   and a further text (256 bytes, left empty); null outputs are skipped. */
AP_EXPORT int apSysTimeConfigGet(AP_HANDLE handle, int32_t* ntp, char* server, char* current, int32_t* dst,
                                 int32_t* dstOffset, char* dstDates, int32_t* zone, char* reserved);
/* manual: "MM-DD-YYYY hh:mm:ss", the clock to set while NTP is off. */
AP_EXPORT int apSysTimeConfigSet(AP_HANDLE handle, int ntp, const char* server, const char* manual, int dst,
                                 int dstOffset, const char* dstDates, int zone);

/* ---- ARP spoofing prevention (ARP page) ---- */
typedef struct AP_ARP_GATEWAY {
  int32_t index;  /* 0: position in the list, from 1 */
  char ip[20];    /* 4: dotted */
  char mac[20];   /* 24: twelve hexadecimal digits */
} AP_ARP_GATEWAY; /* 44 bytes */

AP_EXPORT AP_HANDLE apAdvARPOpen(AP_HANDLE session, int reserved);
/* 0 disabled, 1 enabled. */
AP_EXPORT int apAdvARPGetParam(AP_HANDLE handle, int32_t* status);
AP_EXPORT int apAdvARPSetParam(AP_HANDLE handle, int status);
/* The gateways as AP_ARP_GATEWAY records ({count, buffer}, see Tables). */
AP_EXPORT int apAdvARPGetList(AP_HANDLE handle, AP_TABLE_PAIR* pair);
/* Adds a gateway (the MAC as twelve hexadecimal digits, stored upper case). */
AP_EXPORT int apAdvARPAdd(AP_HANDLE handle, const char* ip, const char* mac);
/* Replaces the gateway at list position row (from 0). */
AP_EXPORT int apAdvARPEdit(AP_HANDLE handle, int row, const char* ip, const char* mac);
/* Removes the gateway with this IP and MAC address (AP_E_ARGUMENT when
   there is none). */
AP_EXPORT int apAdvARPDel(AP_HANDLE handle, const char* ip, const char* mac);
/* ---- log page ---- */
/* E-mail notification of the log (1076 bytes; texts zero-terminated). */
typedef struct AP_LOG_EMAIL {
  char server[20];          /* 0: SMTP server, dotted */
  int32_t authentication;   /* 20: 0 or 1 */
  char user[256];           /* 24 */
  char password[256];       /* 280 */
  char schedule[12];        /* 536: "0" ... "24" in steps of 0.5 */
  int32_t port;             /* 548 */
  int32_t ssl;              /* 552: 0 or 1 */
  int32_t kind;             /* 556: 1 Internal, 2 Gmail, 3 Hotmail */
  int32_t enabled;          /* 560: 0 or 1 */
  char from[256];           /* 564 */
  char to[256];             /* 820 */
} AP_LOG_EMAIL;

AP_EXPORT AP_HANDLE apSysLogSettingsOpen(AP_HANDLE session, int reserved);
/* Log server (20-byte buffer, "0.0.0.0" for none) and the kinds of events
   sent to it (0 or 1 each); null outputs are skipped. */
AP_EXPORT int apSysLogSettingsParaGet(AP_HANDLE handle, char* server, int32_t* systemActivity,
                                      int32_t* wirelessActivity, int32_t* notice);
AP_EXPORT int apSysLogSettingsParaSet(AP_HANDLE handle, const char* server, int systemActivity,
                                      int wirelessActivity, int notice, int enabled);
/* The e-mail record; kind (may be null) also receives its kind field. */
AP_EXPORT int apSysLogSettingsEmailNtfGet(AP_HANDLE handle, int32_t* kind, AP_LOG_EMAIL* record);
/* Takes the record with kind in place of its kind field. */
AP_EXPORT int apSysLogSettingsEmailNtfSet(AP_HANDLE handle, int kind, const AP_LOG_EMAIL* record);
/* Asks the device (with the next set request) to send its log by TFTP to
   address as fileName.  address is "a.b.c.d" (port 69) or "a.b.c.d:port";
   fileName a plain name. */
AP_EXPORT int apSysLogSettingsGetLog(AP_HANDLE handle, const char* address, const char* fileName);
/* Clears the device's log with the next set request. */
AP_EXPORT int apSysLogSettingsClearLog(AP_HANDLE handle);

/* ---- style masks of the pages (apStyleModify) ---- */
#define AP_MASK_DEVICE_INFO 5u         /* device information: identity and radios */
#define AP_MASK_LAN 2u                 /* device information: the LAN settings */
#define AP_MASK_WIRELESS_BASIC 52223u  /* wireless: the basic wireless page */
#define AP_MASK_WIRELESS_BAND 1u       /* wireless: band, modes, channels and lists */
#define AP_MASK_FILTER 31u             /* filter: the filter page */
/* basic wireless page (also part of AP_MASK_WIRELESS_BASIC) */
#define AP_MASK_WIRELESS_BASIC_PAGE 32768u
/* statistics page */
#define AP_MASK_STATS_ETH 1u           /* statistics: Ethernet counters */
#define AP_MASK_STATS_ETH_CLEAR 2u     /* statistics: clear the Ethernet counters */
#define AP_MASK_STATS_WLAN 4u          /* statistics: wireless counters */
#define AP_MASK_STATS_WLAN_CLEAR 8u    /* statistics: clear the wireless counters */
/* performance page */
#define AP_MASK_WIRELESS_PERFORMANCE 3105u /* wireless: the performance page */
/* MAC filter and WLAN partition page: what a write changes (modes, list,
   partition), read again after it */
#define AP_MASK_FILTER_AFTER_WRITE 22u
/* multi-SSID page */
#define AP_MASK_WIRELESS_MULTISSID 14727u  /* wireless: the multi-SSID page */

/* ---- monitors ---- */
typedef struct AP_NEIGHBOUR_AP {
  int32_t band;            /* 0: 1 for 2.4 GHz, 2 for 5 GHz */
  int32_t index;           /* 4 */
  char channel[2304];      /* 8 */
  char bssid[20];          /* 2312 */
  char bandText[256];      /* 2332 */
  char ssid[1024];         /* 2588 */
  char lastSeen[1024];     /* 3612 */
  char className[256];     /* 4636 */
  char status[256];        /* 4892 */
} AP_NEIGHBOUR_AP;

/* station table (monitor kind 0): one associated station (6176 bytes) */
typedef struct AP_STATION_ENTRY {
  int32_t band;            /* 0: 1 for 2.4 GHz, 2 for 5 GHz */
  int32_t index;           /* 4: the row of the device's table */
  char mac[20];            /* 8 */
  char mode[1024];         /* 28: "dot11a", "dot11b", "dot11g", "dot11n" */
  char authentication[1024]; /* 1052 */
  int32_t signal;          /* 2076: percent */
  char powerSave[1024];    /* 2080 */
  char ssid[1024];         /* 3104 */
  char reserved[2048];     /* 4128 */
} AP_STATION_ENTRY;

AP_EXPORT AP_HANDLE apSysMonitorOpen(AP_HANDLE session, int kind, int reserved);
/* Makes the device refresh the monitor's table (kind 2: scan for access
   points on band 1 or 2) and reads it. */
AP_EXPORT int apSysMonitorRefresh(AP_HANDLE handle, int band, AP_CALLBACK callback, void* context,
                                  int mode);
/* The monitor's table of the last refresh (kind 2: AP_NEIGHBOUR_AP records;
   kind 5: see AP_DHCP_LEASE_QUERY; kind 7: AP_VLAN_PORT records;
   kind 0: AP_STATION_ENTRY records, refreshed whatever the band). */
AP_EXPORT int apSysMonitorQueryInfor(AP_HANDLE handle, AP_TABLE_PAIR* pair);

/* ---- DHCP server ---- */
#define AP_MASK_DHCP 15u /* DHCP server: control, dynamic pool, static pool, static delete */

/* Dynamic pool: texts zero-terminated, addresses dotted, "0.0.0.0" unset. */
typedef struct AP_DHCP_DYNAMIC {
  char start[20];      /* 0: first address of the pool */
  int32_t range;       /* 20: number of addresses */
  char reserved1[20];  /* 24 */
  char mask[20];       /* 44 */
  char gateway[20];    /* 64 */
  char wins[20];       /* 84 */
  char dns[20];        /* 104 */
  char reserved2[20];  /* 124 */
  char domain[1024];   /* 144 */
  int32_t leaseTime;   /* 1168: seconds */
  char reserved3[4];   /* 1172 */
} AP_DHCP_DYNAMIC;     /* 1176 bytes */

/* Static (reserved) address; index: the list row (0 first), or when adding
   the row to replace or AP_DHCP_NEW_ENTRY for a new entry. */
#define AP_DHCP_NEW_ENTRY 0xFFFF
typedef struct AP_DHCP_STATIC {
  int32_t index;       /* 0 */
  char host[1024];     /* 4 */
  char mac[20];        /* 1028: 12 hexadecimal digits */
  char ip[20];         /* 1048 */
  char mask[20];       /* 1068 */
  char gateway[20];    /* 1088 */
  char wins[20];       /* 1108 */
  char dns[20];        /* 1128 */
  char reserved1[20];  /* 1148 */
  char domain[1024];   /* 1168 */
  char reserved2[4];   /* 2192 */
} AP_DHCP_STATIC;      /* 2196 bytes */

/* Leases of the lease monitor (apSysMonitorOpen kind 5). */
typedef struct AP_DHCP_LEASE {
  int32_t index;       /* 0: row, from 1 */
  char host[1024];     /* 4 */
  char mac[20];        /* 1028 */
  char ip[20];         /* 1048 */
  char leaseTime[1024];/* 1068: time left, as text */
} AP_DHCP_LEASE;       /* 2092 bytes */
typedef struct AP_DHCP_STATIC_LEASE {
  int32_t index;       /* 0 */
  char host[1024];     /* 4 */
  char mac[20];        /* 1028 */
  char ip[20];         /* 1048 */
} AP_DHCP_STATIC_LEASE; /* 1068 bytes */
/* What apSysMonitorQueryInfor takes (cast to AP_TABLE_PAIR*) on a kind 5
   monitor: with null buffers it sets both counts; otherwise it fills at
   most the counts given and sets how many it wrote. */
typedef struct AP_DHCP_LEASE_QUERY {
  int32_t dynamicCount;
  int32_t staticCount;
  void* dynamicBuffer;  /* AP_DHCP_LEASE records */
  void* staticBuffer;   /* AP_DHCP_STATIC_LEASE records */
} AP_DHCP_LEASE_QUERY;

AP_EXPORT AP_HANDLE apAdvDHCPOpen(AP_HANDLE session, int reserved);
/* As last read: the state value, enable (0/1) and domain owner (0 none,
   1 dynamic, 2 static), the dynamic pool (may be null) and the static pool
   as {count, buffer of AP_DHCP_STATIC} (may be null). */
AP_EXPORT int apAdvDHCPGetSetting(AP_HANDLE handle, int32_t* state, int32_t* enable, int32_t* domainOwner,
                                  AP_DHCP_DYNAMIC* dynamic, AP_TABLE_PAIR* statics);
AP_EXPORT int apAdvDHCPServerControl(AP_HANDLE handle, int enable, int domainOwner);
AP_EXPORT int apAdvDHCPDynamicSet(AP_HANDLE handle, const AP_DHCP_DYNAMIC* dynamic);
/* Adds (index AP_DHCP_NEW_ENTRY) or replaces (index a list row) an entry. */
AP_EXPORT int apAdvDHCPStaticPoolAdd(AP_HANDLE handle, const AP_DHCP_STATIC* entry);
/* Removes list row `row` (0 first); the rows after it move up. */
AP_EXPORT int apAdvDHCPStaticPoolDelete(AP_HANDLE handle, int row);

/* ---- VLAN ---- */
#define AP_MASK_VLAN 63u        /* VLAN: everything the page reads */
#define AP_MASK_VLAN_PVID 16u   /* VLAN: the PVIDs */
#define AP_MASK_VLAN_LIST 2u    /* VLAN: what a read after a delete covers */
#define AP_VLAN_NEW_ENTRY 0xFFFF
#define AP_VLAN_PORTS 18

/* A VLAN; row: when adding, the list row to replace or AP_VLAN_NEW_ENTRY. */
typedef struct AP_VLAN_ENTRY {
  int32_t row;           /* 0 */
  int32_t vid;           /* 4 */
  char name[1024];       /* 8 */
  char untagged[1024];   /* 1032: port names joined by ", " */
  char tagged[1024];     /* 2056 */
  char reserved[4];      /* 3080 */
} AP_VLAN_ENTRY;         /* 3084 bytes */

typedef struct AP_VLAN_RELATION {
  char apMode[1024];      /* 0: operation mode text of the first radio */
  char apMode2[1024];     /* 1024: that of the second radio (empty with one radio) */
  char limitAdmin[1024];  /* 2048: "vlanID", "both", "ipaddress" or "disable" */
  char reserved[4];       /* 3072 */
} AP_VLAN_RELATION;       /* 3076 bytes */

/* PVIDs of a band's ports: 2 wired (Mgmt, LAN), 8 SSID (primary, S-1 to
   S-7), 8 WDS (W-1 to W-8); the arrays belong to the caller.  A get fills
   at most the counts given (a null array is skipped) and sets them. */
typedef struct AP_VLAN_PVID {
  int32_t autoAssign;
  int32_t wiredCount;
  int32_t* wired;
  int32_t ssidCount;
  int32_t* ssid;
  int32_t wdsCount;
  int32_t* wds;
  int32_t unused;
} AP_VLAN_PVID;

/* A row of the port view (apSysMonitorOpen kind 7). */
typedef struct AP_VLAN_PORT {
  int32_t index;          /* 0 */
  char name[1024];        /* 4 */
  char tagged[1024];      /* 1028: VIDs */
  char untagged[1024];    /* 2052 */
  char pvid[1024];        /* 3076 */
  char reserved[4];       /* 4100 */
} AP_VLAN_PORT;           /* 4104 bytes */

AP_EXPORT AP_HANDLE apAdvVlanOpen(AP_HANDLE session, int reserved);
/* Status (0/1) and mode index (0 static ... 3 dynamic on both bands). */
AP_EXPORT int apAdvVlanVlanGetParameter(AP_HANDLE handle, int32_t* status, int32_t* mode);
AP_EXPORT int apAdvVlanGetRelationParam(AP_HANDLE handle, AP_VLAN_RELATION* relation);
/* {count, buffer of AP_VLAN_ENTRY} */
AP_EXPORT int apAdvVlanGetVlanList(AP_HANDLE handle, AP_TABLE_PAIR* list);
/* band 1 (2.4 GHz) or 2 (5 GHz) */
AP_EXPORT int apAdvVlanGetPVID(AP_HANDLE handle, int band, AP_VLAN_PVID* pvid);
AP_EXPORT int apAdvVlanVlanSetParameter(AP_HANDLE handle, int status, int reserved);
/* Writes the limit-administrator mode (the other texts are read-only). */
AP_EXPORT int apAdvVlanSetRelationParam(AP_HANDLE handle, const AP_VLAN_RELATION* relation);
AP_EXPORT int apAdvVlanAddVlan(AP_HANDLE handle, AP_VLAN_ENTRY entry);
/* Removes list row `row` (0 first). */
AP_EXPORT int apAdvVlanDelVlan(AP_HANDLE handle, int row);
/* band 1: the 2.4 GHz band's PVIDs and auto-assign status; band 0: only the
   auto-assign status, for both bands. */
AP_EXPORT int apAdvVlanSetPVID(AP_HANDLE handle, int band, AP_VLAN_PVID pvid);

/* ---- QoS ---- */
#define AP_MASK_QOS 31u            /* QoS: everything the page reads */
#define AP_MASK_QOS_PARAMETERS 2u  /* QoS: status and classifiers */
#define AP_MASK_QOS_DELETE 4u      /* QoS: the rule delete */
#define AP_MASK_QOS_RULES 8u       /* QoS: rule writes (they carry the parameters too) */

/* A QoS rule; texts zero-terminated, addresses dotted, "0.0.0.0" any host,
   port 0 any port.  index: the rule's slot in the device's table, from 1;
   the slot after the last rule is empty (name "") while there is room. */
typedef struct AP_QOS_RULE {
  int32_t index;           /* 0 */
  int32_t enabled;         /* 4: 1 or 0 */
  char name[128];          /* 8 */
  int32_t priority;        /* 136: 0 voice, 1 video, 2 best effort, 3 background */
  int32_t protocol;        /* 140: protocol number, 256 any, 257 TCP and UDP */
  int32_t protocolIndex;   /* 144: 0 any, 1 TCP, 2 UDP, 3 both, 4 ICMP, 5 other */
  char host1Start[256];    /* 148 */
  char host1End[256];      /* 404 */
  int32_t host1Count;      /* 660: addresses in the range */
  int32_t host1PortStart;  /* 664 */
  int32_t host1PortEnd;    /* 668 */
  int32_t host1PortCount;  /* 672 */
  char host2Start[256];    /* 676 */
  char host2End[256];      /* 932 */
  int32_t host2Count;      /* 1188 */
  int32_t host2PortStart;  /* 1192 */
  int32_t host2PortEnd;    /* 1196 */
  int32_t host2PortCount;  /* 1200 */
} AP_QOS_RULE;             /* 1204 bytes */

AP_EXPORT AP_HANDLE apAdvQosOpen(AP_HANDLE session, int reserved);
/* As last read: status (0/1), HTTP and automatic classifiers (1 on) and
   the state value (1 to 3: QoS may be switched; 4 and 5: it stays off).
   Each pointer may be null. */
AP_EXPORT int apAdvQosParaGet(AP_HANDLE handle, int32_t* status, int32_t* http, int32_t* automatic,
                              int32_t* mode);
/* {count, buffer of AP_QOS_RULE}: the rules in slot order, then the empty
   slot while the table has room. */
AP_EXPORT int apAdvQosListGet(AP_HANDLE handle, AP_TABLE_PAIR* list);
AP_EXPORT int apAdvQosParaSet(AP_HANDLE handle, int status, int http, int automatic);
/* Writes rule slot rule.index: a rule's own slot, or the empty slot for a
   new rule.  A rule needs a name. */
AP_EXPORT int apAdvQosRuleEdit(AP_HANDLE handle, AP_QOS_RULE rule);
/* Removes the rule in slot `index` (from 1); the rules after it move up. */
AP_EXPORT int apAdvQosRuleDel(AP_HANDLE handle, int index);
/* ---- schedule page ---- */
#define AP_MASK_SCHEDULE 31u /* schedule: the switch, the rules, mode texts and SSID names */
#define AP_SCHEDULE_SSIDS 16 /* SSID indexes: 0 to 7 band 1 (0 primary), 8 to 15 band 2 */

/* A schedule rule (6172 bytes; texts zero-terminated).  "read": filled by
   apAdvScheduleList, ignored when a rule is written. */
typedef struct AP_SCHEDULE_RULE {
  int32_t number;         /* 0: read: position of the rule on the device, from 1 */
  char name[1024];        /* 4: at most 32 characters */
  char dayText[1024];     /* 1028: read: "All Week", or day names such as "Sun Tue" */
  int32_t dayMask;        /* 2052: 0 all week, else bit 0 Sunday ... bit 6 Saturday */
  char timeFrame[1024];   /* 2056: "hh:mm-hh:mm" or "allday"; reads "All Day(s)" for an all-day rule */
  int32_t wireless;       /* 3080: read: the SSID's service in the time frame, 0 on, else off */
  int32_t ssidIndex;      /* 3084 */
  char ssidName[1024];    /* 3088: read */
  int32_t enabled;        /* 4112: 1 the rule is in force (see apAdvScheduleSetState) */
  char reserved[4];       /* 4116 */
  char start[1024];       /* 4120: "hh:mm" */
  char end[1024];         /* 5144: "hh:mm" */
  int32_t allDay;         /* 6168: 1 or 0 */
} AP_SCHEDULE_RULE;

/* What apAdvScheduleList fills beside the state. */
typedef struct AP_SCHEDULE_LIST {
  char modeText[2][1024];  /* 0: operation mode of band 1 ("Access Point" ... "Wireless Client",
                              "AP Repeater"); 1024: band 2, "INVALID NODE" without a second radio */
  int32_t count;           /* 2048: rules; see apAdvScheduleList */
  char unused[4];          /* 2052 */
  char ssidName[AP_SCHEDULE_SSIDS][1024]; /* 2056 + 1024 x SSID index */
  AP_SCHEDULE_RULE* rules; /* 18440: room for count rules, or null */
} AP_SCHEDULE_LIST;

AP_EXPORT AP_HANDLE apAdvScheduleListOpen(AP_HANDLE session, int reserved);
/* As last read: *state (may be null) 1 when scheduling is on, else 0; the
   mode texts and SSID names; with list->rules null, list->count receives
   the number of rules; otherwise at most list->count rules are copied and
   list->count is set to how many were. */
AP_EXPORT int apAdvScheduleList(AP_HANDLE handle, int32_t* state, AP_SCHEDULE_LIST* list);
/* Adds a rule, in force from the start (its enabled field is not taken).
   AP_E_ARGUMENT when its SSID index is outside 0-15 or already has a rule,
   or when every SSID index has one. */
AP_EXPORT int apAdvScheduleAdd(AP_HANDLE handle, int reserved, const AP_SCHEDULE_RULE* rule);
/* Replaces the rule at position (0 first, as apAdvScheduleList gives
   them), keeping whether it is in force; AP_E_ARGUMENT for a position
   without a rule, or an SSID index another rule has. */
AP_EXPORT int apAdvScheduleEdit(AP_HANDLE handle, const AP_SCHEDULE_RULE* rule, int position);
/* Removes the rule of this SSID index (AP_E_ARGUMENT when none has it). */
AP_EXPORT int apAdvScheduleDelete(AP_HANDLE handle, int ssidIndex);
/* The schedule switch (0 or 1) and, unless rules is null, whether each
   rule is in force: {count, AP_SCHEDULE_RULE records} whose enabled fields
   are taken, each for the rule its number names (from 1), or when the
   number is 0 for the rule at the record's position. */
AP_EXPORT int apAdvScheduleSetState(AP_HANDLE handle, int state, const AP_TABLE_PAIR* rules);

/* ---- WDS peer table (apSysMonitorOpen kind 1) ---- */
/* One WDS link (3116 bytes). */
typedef struct AP_WDS_PEER {
  int32_t band;              /* 0: 1 for 2.4 GHz, 2 for 5 GHz */
  int32_t index;             /* 4: the link on its band, from 1 */
  char mac[24];              /* 8: 12 hexadecimal digits, "000000000000" for none */
  char authentication[1024]; /* 32 */
  int32_t signal;            /* 1056: percent, 0 for none */
  char name[1032];           /* 1060 */
  char status[1024];         /* 2092: "empty" for a link without a peer */
} AP_WDS_PEER;

/* What apSysMonitorQueryInfor takes (cast to AP_TABLE_PAIR*) on a kind 1
   monitor: count and buffer as in AP_TABLE_PAIR; every call also fills the
   channel and frequency text (GHz, such as "2.437") of each band. */
typedef struct AP_WDS_PEER_QUERY {
  int32_t count;
  void* buffer;              /* AP_WDS_PEER records */
  int32_t channel;           /* band 1 */
  char frequency[1024];
  int32_t channel2;          /* band 2 */
  char frequency2[1024];
} AP_WDS_PEER_QUERY;
/* ---- intrusion ---- */
#define AP_MASK_INTRUSION 3u            /* intrusion: the detected access points and the scan band */
#define AP_MASK_INTRUSION_TABLE 1u      /* intrusion: what a read after a write covers */
#define AP_MASK_INTRUSION_MARK_ALL 2u   /* intrusion: every New access point into one class */
/* Classifying rows, by class; a list of more than 48 rows takes the _LONG mask. */
#define AP_MASK_INTRUSION_NEW 32u
#define AP_MASK_INTRUSION_NEW_LONG 544u
#define AP_MASK_INTRUSION_VALID 4u
#define AP_MASK_INTRUSION_VALID_LONG 68u
#define AP_MASK_INTRUSION_NEIGHBORHOOD 8u
#define AP_MASK_INTRUSION_NEIGHBORHOOD_LONG 136u
#define AP_MASK_INTRUSION_ROGUE 16u
#define AP_MASK_INTRUSION_ROGUE_LONG 272u
/* Class codes. */
enum { AP_CLASS_NEW = 1, AP_CLASS_VALID = 2, AP_CLASS_NEIGHBORHOOD = 3, AP_CLASS_ROGUE = 4 };

/* A detected access point: the layout of AP_NEIGHBOUR_AP, with the class
   the administrator gave it ("Valid", "Neighborhood", "Rogue", "New") and
   its row of the device's table as index. */
typedef AP_NEIGHBOUR_AP AP_INTRUSION_AP;

AP_EXPORT AP_HANDLE apAdvInstrusionOpen(AP_HANDLE session, int reserved);
/* The band of the last scan (may be null; 0 before the first scan) and
   {count, buffer of AP_INTRUSION_AP}. */
AP_EXPORT int apAdvInstrusionInfoGet(AP_HANDLE handle, int32_t* band, AP_TABLE_PAIR* pair);
/* Gives the access points of rows {count, int32 indexes} one class; the
   next set request with the class's mask writes it. */
AP_EXPORT int apAdvInstrusionInfoAdd(AP_HANDLE handle, int band, const AP_TABLE_PAIR* rows, int classCode);
/* Gives every New access point of the band one class (written with
   AP_MASK_INTRUSION_MARK_ALL). */
AP_EXPORT int apAdvInstrusionInfoMarlAll(AP_HANDLE handle, int band, int reserved, int classCode);

#ifdef __cplusplus
}
#endif

#endif
